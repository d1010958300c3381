-- Catalogues before 3.03: titles get the "has no IMDb id / extra features / subtitles" flags and
-- every title keeps its completeness. Flags are 0 for rows that exist already.
ALTER TABLE disc_items ADD COLUMN is_no_imdb_id INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0;
ALTER TABLE disc_items ADD COLUMN is_no_extra INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0;
ALTER TABLE disc_items ADD COLUMN is_no_subtitles INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0;
ALTER TABLE disc_items ADD COLUMN completeness INTEGER;
ALTER TABLE movie_items ADD COLUMN completeness INTEGER;
ALTER TABLE serie_items ADD COLUMN completeness INTEGER;
ALTER TABLE episode_items ADD COLUMN completeness INTEGER;
