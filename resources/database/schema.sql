-- The catalogue schema. The build makes the template catalogue "movies.sqlite" from this file.
-- Column names are the records' data keys. Dates are seconds since 1970; Booleans are 0 and 1.
-- Boolean flags are NOT NULL with default 0 and replace a bound null by 0: fixed statements test
-- "= 0", and a title whose flag were null would drop out of lists and counts.
-- Child rows name their owner by rowid in disc_item_id, movie_item_id, serie_item_id or
-- episode_item_id; the other owner columns stay null.
-- Titles
CREATE TABLE disc_items (
    id_on_server TEXT,
    title TEXT,
    original_title TEXT,
    sort_title TEXT,
    description TEXT,
    production_year INTEGER,
    running_time INTEGER,
    rating REAL,
    country_id INTEGER,
    data_changed INTEGER,
    covers_changed INTEGER,
    _data_changed INTEGER,
    data_locked INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    covers_locked INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    actors_count INTEGER,
    is_persons_complete INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    is_persons_inherited INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    barcode TEXT,
    release_date INTEGER,
    parental_rating INTEGER,
    parental_description TEXT,
    serie_parental_rating INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    adult_parental_rating INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    aspect_ratio TEXT,
    video_standard TEXT,
    mastered_in_4K INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    cover_type TEXT,
    slip_cover INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    imdb_id TEXT,
    is_no_imdb_id INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    extra_features TEXT,
    is_no_extra INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    is_no_subtitles INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    is3D INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    edition TEXT,
    media_type TEXT,
    is_data_personalized INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    is_covers_personalized INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    disc_item_type_id INTEGER,
    work_as_tvseries INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    serie_item_id_on_server TEXT,
    movie_item_id_on_server TEXT,
    parent_id_on_server TEXT,
    is_box_set_on_server INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    is_box_set INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    is_box_set_parent_in_collection INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    max_cover_width_front INTEGER,
    max_cover_height_front INTEGER,
    max_cover_width_back INTEGER,
    max_cover_height_back INTEGER,
    cover_front_thumb TEXT,
    cover_front_bigthumb TEXT,
    cover_front_medium TEXT,
    cover_front_fullsize TEXT,
    cover_back_thumb TEXT,
    cover_back_bigthumb TEXT,
    cover_back_medium TEXT,
    cover_back_fullsize TEXT,
    _personal INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    _collection_num INTEGER,
    _group_id INTEGER,
    _checked INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    _title TEXT,
    _sort_title TEXT,
    _rating NUMERIC,
    _location TEXT,
    _notes TEXT,
    _tags TEXT,
    _condition TEXT,
    _purchase_date INTEGER,
    _purchase_price NUMERIC,
    _purchase_curr TEXT,
    _purchase_place TEXT,
    _value_date INTEGER,
    _value_price NUMERIC,
    _value_curr TEXT,
    _lent_to TEXT,
    _lent_due INTEGER,
    _added_date INTEGER,
    _online INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    _exclude_online_collection INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    _exclude_mobile_software INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    _invisible_to_friends INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    _title_locations TEXT,
    _dune_paths TEXT,
    completeness INTEGER
);
CREATE TABLE movie_items (
    id_on_server TEXT,
    title TEXT,
    original_title TEXT,
    sort_title TEXT,
    description TEXT,
    description_source TEXT,
    tagline TEXT,
    production_year INTEGER,
    running_time INTEGER,
    rating REAL,
    budget NUMERIC,
    revenue NUMERIC,
    status TEXT,
    adult INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    country_release_date INTEGER,
    country_website TEXT,
    country_parental_rating INTEGER,
    country_parental_description TEXT,
    country_country_id INTEGER,
    language TEXT,
    en_fields TEXT,
    neutral_fields TEXT,
    data_changed INTEGER,
    _data_changed INTEGER,
    country_data_changed INTEGER,
    country_data_changed_neutral INTEGER,
    language_data_changed INTEGER,
    language_data_changed_en INTEGER,
    actors_count INTEGER,
    is_persons_complete INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    cover_front_thumb TEXT,
    cover_front_bigthumb TEXT,
    cover_front_medium TEXT,
    cover_front_fullsize TEXT,
    _posterHash TEXT,
    youtube_trailer_id TEXT,
    _type TEXT,
    _only_on_disc_item INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    _disc_connected INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    _collection_num INTEGER,
    _group_id INTEGER,
    _checked INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    _title TEXT,
    _sort_title TEXT,
    _rating NUMERIC,
    _location TEXT,
    _notes TEXT,
    _tags TEXT,
    _condition TEXT,
    _purchase_date INTEGER,
    _purchase_price NUMERIC,
    _purchase_curr TEXT,
    _purchase_place TEXT,
    _value_date INTEGER,
    _value_price NUMERIC,
    _value_curr TEXT,
    _lent_to TEXT,
    _lent_due INTEGER,
    _added_date INTEGER,
    _online INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    _exclude_online_collection INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    _exclude_mobile_software INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    _invisible_to_friends INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    _dune_paths TEXT,
    _path TEXT,
    _path_type TEXT,
    _local_trailer TEXT,
    completeness INTEGER
);
CREATE TABLE serie_items (
    id_on_server TEXT,
    title TEXT,
    sort_title TEXT,
    description TEXT,
    running_time INTEGER,
    disc_running_time INTEGER,
    rating REAL,
    status TEXT,
    network TEXT,
    air_time TEXT,
    first_aired INTEGER,
    country_first_aired INTEGER,
    country_air_day INTEGER,
    country_air_time TEXT,
    country_running_time INTEGER,
    country_status TEXT,
    country_network TEXT,
    country_parental_rating INTEGER,
    country_country_id INTEGER,
    country_name TEXT,
    language TEXT,
    en_fields TEXT,
    neutral_fields TEXT,
    data_changed INTEGER,
    _data_changed INTEGER,
    country_data_changed INTEGER,
    country_data_changed_neutral INTEGER,
    language_data_changed INTEGER,
    language_data_changed_en INTEGER,
    _last_episode_added INTEGER,
    _last_episode_personal_data_changed INTEGER,
    last_episode_data_changed INTEGER,
    last_episode_country_data_changed INTEGER,
    last_episode_country_data_changed_neutral INTEGER,
    last_episode_language_data_changed INTEGER,
    last_episode_language_data_changed_en INTEGER,
    actors_count INTEGER,
    cover_front_thumb TEXT,
    cover_front_bigthumb TEXT,
    cover_front_medium TEXT,
    cover_front_fullsize TEXT,
    _posterHash TEXT,
    _type TEXT,
    _only_on_disc_item INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    _disc_connected INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    _collection_num INTEGER,
    _group_id INTEGER,
    _checked INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    _title TEXT,
    _sort_title TEXT,
    _rating NUMERIC,
    _notes TEXT,
    _tags TEXT,
    _added_date INTEGER,
    _online INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    _exclude_online_collection INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    _invisible_to_friends INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    completeness INTEGER
);
CREATE TABLE episode_items (
    id_on_server TEXT,
    serie_item_id INTEGER,
    serie_item_id_on_server TEXT,
    title TEXT,
    sort_title TEXT,
    description TEXT,
    rating REAL,
    first_aired INTEGER,
    first_aired_country TEXT,
    country_first_aired INTEGER,
    country_country_name TEXT,
    language TEXT,
    en_fields TEXT,
    data_changed INTEGER,
    _data_changed INTEGER,
    country_data_changed INTEGER,
    language_data_changed INTEGER,
    language_data_changed_en INTEGER,
    actors_count INTEGER,
    cover_front_fullsize TEXT,
    _imageHash TEXT,
    cover_loaded INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    season_number INTEGER,
    episode_number INTEGER,
    production_code NUMERIC,
    absolut_number INTEGER,
    dvddisc_id TEXT,
    dvdseason INTEGER,
    dvdepisode_number INTEGER,
    dvdchater INTEGER,
    data_loaded INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    _rating NUMERIC,
    _added_date INTEGER,
    _online INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    _title_locations TEXT,
    _dune_paths TEXT,
    _is_in_collection INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    _is_in_database INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    completeness INTEGER
);

-- Child rows of titles
CREATE TABLE persons (
    name TEXT,
    type INTEGER,
    role TEXT,
    sort INTEGER,
    disc_item_id INTEGER,
    movie_item_id INTEGER,
    serie_item_id INTEGER,
    episode_item_id INTEGER
);
CREATE TABLE watched_events (
    date INTEGER,
    name TEXT,
    how TEXT,
    notes TEXT,
    "before" INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    sort INTEGER,
    disc_item_id INTEGER,
    movie_item_id INTEGER,
    episode_item_id INTEGER
);
CREATE TABLE items_genres (
    genre_id INTEGER,
    sort INTEGER,
    disc_item_id INTEGER,
    movie_item_id INTEGER,
    serie_item_id INTEGER
);
CREATE TABLE categories (
    name TEXT,
    sort INTEGER,
    disc_item_id INTEGER,
    movie_item_id INTEGER,
    serie_item_id INTEGER
);
CREATE TABLE studios (
    name TEXT,
    sort INTEGER,
    disc_item_id INTEGER
);
CREATE TABLE production_companies (
    name TEXT,
    sort INTEGER,
    movie_item_id INTEGER
);
CREATE TABLE production_countries (
    name TEXT,
    sort INTEGER,
    movie_item_id INTEGER
);
CREATE TABLE remotes (
    id TEXT,
    name TEXT,
    sort INTEGER,
    movie_item_id INTEGER,
    serie_item_id INTEGER,
    episode_item_id INTEGER
);
CREATE TABLE disc_item_child_movie_items (
    id_on_server TEXT,
    sort INTEGER,
    disc_item_id INTEGER
);
CREATE TABLE audiotracks (
    name TEXT,
    type TEXT,
    channels TEXT,
    sort INTEGER,
    disc_item_id INTEGER
);
CREATE TABLE subtitles (
    name TEXT,
    sort INTEGER,
    disc_item_id INTEGER
);
CREATE TABLE discs (
    name TEXT,
    double_sided INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    disc_id_side_a TEXT,
    disc_id_side_b TEXT,
    bonus_disc INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    digital_copy INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    sort INTEGER,
    disc_item_id INTEGER
);
CREATE TABLE disc_item_episodes (
    season_number INTEGER,
    episode_number INTEGER,
    sort INTEGER,
    disc_item_id INTEGER
);
CREATE TABLE spoken_languages (
    name TEXT,
    sort INTEGER,
    movie_item_id INTEGER
);
CREATE TABLE disc_item_disc_item_types (
    disc_item_type_id INTEGER,
    sort INTEGER,
    disc_item_id INTEGER
);
CREATE TABLE disc_item_digital_copies (
    digital_copy_id INTEGER,
    sort INTEGER,
    disc_item_id INTEGER
);
CREATE TABLE disc_item_region_codes (
    region_code_id INTEGER,
    sort INTEGER,
    disc_item_id INTEGER
);
CREATE TABLE disc_item_high_dynamic_ranges (
    high_dynamic_range_id INTEGER,
    sort INTEGER,
    disc_item_id INTEGER
);

-- Every stored title once; a service id in more than one row means the catalogue needs a full
-- resynchronisation.
CREATE VIEW titles AS
    SELECT id_on_server FROM disc_items
    UNION ALL SELECT id_on_server FROM movie_items
    UNION ALL SELECT id_on_server FROM serie_items;

-- Lookup tables. disc_item_types has exactly these two columns: the open inserts a row by
-- position.
CREATE TABLE disc_item_types (
    name TEXT,
    sort INTEGER
);
CREATE TABLE region_codes (
    name TEXT,
    name_internal TEXT,
    sort INTEGER,
    disc_item_type_id INTEGER
);
CREATE TABLE digital_copies (
    name TEXT,
    name_internal TEXT,
    sort INTEGER
);
CREATE TABLE high_dynamic_ranges (
    name TEXT,
    name_internal TEXT,
    sort INTEGER
);
CREATE TABLE genres (
    name TEXT
);
CREATE TABLE countries (
    name TEXT
);
CREATE TABLE groups (
    name TEXT,
    name_internal TEXT,
    sort INTEGER
);

-- Indexes: service ids, owner columns, and the columns joins and lookups use.
CREATE INDEX disc_items_id_on_server ON disc_items (id_on_server);
CREATE INDEX disc_items_group_id ON disc_items (_group_id);
CREATE INDEX movie_items_id_on_server ON movie_items (id_on_server);
CREATE INDEX movie_items_group_id ON movie_items (_group_id);
CREATE INDEX serie_items_id_on_server ON serie_items (id_on_server);
CREATE INDEX serie_items_group_id ON serie_items (_group_id);
CREATE INDEX episode_items_id_on_server ON episode_items (id_on_server);
CREATE INDEX episode_items_serie_item_id ON episode_items (serie_item_id);
CREATE INDEX disc_items_parent_id_on_server ON disc_items (parent_id_on_server);
CREATE INDEX disc_items_movie_item_id_on_server ON disc_items (movie_item_id_on_server);
CREATE INDEX disc_items_serie_item_id_on_server ON disc_items (serie_item_id_on_server);
CREATE INDEX persons_disc_item_id ON persons (disc_item_id);
CREATE INDEX persons_movie_item_id ON persons (movie_item_id);
CREATE INDEX persons_serie_item_id ON persons (serie_item_id);
CREATE INDEX persons_episode_item_id ON persons (episode_item_id);
CREATE INDEX watched_events_disc_item_id ON watched_events (disc_item_id);
CREATE INDEX watched_events_movie_item_id ON watched_events (movie_item_id);
CREATE INDEX watched_events_episode_item_id ON watched_events (episode_item_id);
CREATE INDEX items_genres_disc_item_id ON items_genres (disc_item_id);
CREATE INDEX items_genres_movie_item_id ON items_genres (movie_item_id);
CREATE INDEX items_genres_serie_item_id ON items_genres (serie_item_id);
CREATE INDEX categories_disc_item_id ON categories (disc_item_id);
CREATE INDEX categories_movie_item_id ON categories (movie_item_id);
CREATE INDEX categories_serie_item_id ON categories (serie_item_id);
CREATE INDEX studios_disc_item_id ON studios (disc_item_id);
CREATE INDEX production_companies_movie_item_id ON production_companies (movie_item_id);
CREATE INDEX production_countries_movie_item_id ON production_countries (movie_item_id);
CREATE INDEX remotes_movie_item_id ON remotes (movie_item_id);
CREATE INDEX remotes_serie_item_id ON remotes (serie_item_id);
CREATE INDEX remotes_episode_item_id ON remotes (episode_item_id);
CREATE INDEX disc_item_child_movie_items_disc_item_id ON disc_item_child_movie_items (disc_item_id);
CREATE INDEX audiotracks_disc_item_id ON audiotracks (disc_item_id);
CREATE INDEX subtitles_disc_item_id ON subtitles (disc_item_id);
CREATE INDEX discs_disc_item_id ON discs (disc_item_id);
CREATE INDEX disc_item_episodes_disc_item_id ON disc_item_episodes (disc_item_id);
CREATE INDEX spoken_languages_movie_item_id ON spoken_languages (movie_item_id);
CREATE INDEX disc_item_disc_item_types_disc_item_id ON disc_item_disc_item_types (disc_item_id);
CREATE INDEX disc_item_digital_copies_disc_item_id ON disc_item_digital_copies (disc_item_id);
CREATE INDEX disc_item_region_codes_disc_item_id ON disc_item_region_codes (disc_item_id);
CREATE INDEX disc_item_high_dynamic_ranges_disc_item_id ON disc_item_high_dynamic_ranges (disc_item_id);
CREATE INDEX disc_item_child_movie_items_id_on_server ON disc_item_child_movie_items (id_on_server);
CREATE INDEX persons_name ON persons (name);
CREATE INDEX items_genres_genre_id ON items_genres (genre_id);
CREATE INDEX genres_name ON genres (name);
CREATE INDEX countries_name ON countries (name);
-- The persons list groups one role's credits by name and title; this index hands them over in
-- that order without a sort.
CREATE INDEX persons_type_name_owner ON persons (type, name, disc_item_id, serie_item_id, movie_item_id);
-- The director sort's indexes of the credits are made as a catalogue opens, so that catalogues
-- made before them get them too (CatalogueSchema::openingIndexes).
-- The group counts read only these columns: covering indexes spare a visit to each title row.
CREATE INDEX disc_items_group_counts ON disc_items (_group_id, work_as_tvseries, is_box_set, movie_item_id_on_server, serie_item_id_on_server, parent_id_on_server, is_box_set_parent_in_collection);
CREATE INDEX movie_items_group_counts ON movie_items (_group_id, _only_on_disc_item);
CREATE INDEX serie_items_group_counts ON serie_items (_group_id, _only_on_disc_item);
CREATE INDEX movie_items_id_on_server_group ON movie_items (id_on_server, _group_id);
CREATE INDEX serie_items_id_on_server_group ON serie_items (id_on_server, _group_id);

-- Lookup rows. Names are English; the "Database" string table translates them.
INSERT INTO disc_item_types (name, sort) VALUES ('DVD', 1), ('HD DVD', 2), ('Blu-ray', 3);
INSERT INTO groups (name, name_internal, sort) VALUES
    ('Owned', 'Owned', 1),
    ('Ordered', 'Ordered', 2),
    ('Wish List', 'WishList', 3),
    ('For Sale', 'Sale', 4),
    ('For Trade', 'Trade', 5),
    ('For Sale or Trade', 'SaleOrTrade', 6),
    ('Rented', 'Rented', 7),
    ('Digital', 'Digital', 8),
    ('Custom 1', 'Custom1', 9),
    ('Custom 2', 'Custom2', 10),
    ('Custom 3', 'Custom3', 11),
    ('Custom 4', 'Custom4', 12),
    ('Custom 5', 'Custom5', 13),
    ('Custom 6', 'Custom6', 14),
    ('Custom 7', 'Custom7', 15),
    ('Custom 8', 'Custom8', 16),
    ('Custom 9', 'Custom9', 17),
    ('Custom 10', 'Custom10', 18);
INSERT INTO genres (name) VALUES
    ('Action'),
    ('Adventure'),
    ('Animation'),
    ('Anime'),
    ('Biography'),
    ('Comedy'),
    ('Crime'),
    ('Documentary'),
    ('Drama'),
    ('Family'),
    ('Fantasy'),
    ('Film-Noir'),
    ('History'),
    ('Horror'),
    ('Music'),
    ('Musical'),
    ('Mystery'),
    ('Reality-TV'),
    ('Romance'),
    ('Sci-Fi'),
    ('Short'),
    ('Sport'),
    ('Talk-Show'),
    ('Thriller'),
    ('War'),
    ('Western'),
    ('Special Interest'),
    ('Television'),
    ('Stand-Up'),
    ('Kids');
INSERT INTO countries (name) VALUES
    ('Argentina'),
    ('Australia'),
    ('Austria'),
    ('Belgium'),
    ('Brazil'),
    ('Canada'),
    ('Chile'),
    ('China'),
    ('Czech Republic'),
    ('Denmark'),
    ('Finland'),
    ('France'),
    ('Germany'),
    ('Greece'),
    ('Hong Kong'),
    ('Hungary'),
    ('Iceland'),
    ('India'),
    ('Ireland'),
    ('Israel'),
    ('Italy'),
    ('Japan'),
    ('Mexico'),
    ('Netherlands'),
    ('New Zealand'),
    ('Norway'),
    ('Poland'),
    ('Portugal'),
    ('Russia'),
    ('South Africa'),
    ('South Korea'),
    ('Spain'),
    ('Sweden'),
    ('Switzerland'),
    ('Taiwan'),
    ('Thailand'),
    ('Turkey'),
    ('United Kingdom'),
    ('United States');
-- Each disc kind offers its own codes: DVD regions 0-8, Blu-ray regions A-C; HD DVD and 4K Ultra
-- HD discs carry none. A code without a kind is offered for every kind.
INSERT INTO region_codes (name, name_internal, sort, disc_item_type_id) VALUES
    ('No Region Code', 'NoRegionCode', 0, NULL),
    ('Region 0', '0', 1, (SELECT rowid FROM disc_item_types WHERE name = 'DVD')),
    ('Region 1', '1', 2, (SELECT rowid FROM disc_item_types WHERE name = 'DVD')),
    ('Region 2', '2', 3, (SELECT rowid FROM disc_item_types WHERE name = 'DVD')),
    ('Region 3', '3', 4, (SELECT rowid FROM disc_item_types WHERE name = 'DVD')),
    ('Region 4', '4', 5, (SELECT rowid FROM disc_item_types WHERE name = 'DVD')),
    ('Region 5', '5', 6, (SELECT rowid FROM disc_item_types WHERE name = 'DVD')),
    ('Region 6', '6', 7, (SELECT rowid FROM disc_item_types WHERE name = 'DVD')),
    ('Region 7', '7', 8, (SELECT rowid FROM disc_item_types WHERE name = 'DVD')),
    ('Region 8', '8', 9, (SELECT rowid FROM disc_item_types WHERE name = 'DVD')),
    ('Region A', 'A', 10, (SELECT rowid FROM disc_item_types WHERE name = 'Blu-ray')),
    ('Region B', 'B', 11, (SELECT rowid FROM disc_item_types WHERE name = 'Blu-ray')),
    ('Region C', 'C', 12, (SELECT rowid FROM disc_item_types WHERE name = 'Blu-ray')),
    ('Region Free', 'Free', 13, NULL);
INSERT INTO digital_copies (name, name_internal, sort) VALUES
    ('Not Included', 'Not Included', 0),
    ('Digital Copy', 'DigitalCopy', 1),
    ('UltraViolet', 'UltraViolet', 2),
    ('iTunes', 'iTunes', 3),
    ('Movies Anywhere', 'MoviesAnywhere', 4),
    ('Google Play', 'GooglePlay', 5),
    ('Vudu', 'Vudu', 6);
INSERT INTO high_dynamic_ranges (name, name_internal, sort) VALUES
    ('Not Included', 'Not Included', 0),
    ('HDR10', 'HDR10', 1),
    ('HDR10+', 'HDR10Plus', 2),
    ('Dolby Vision', 'DolbyVision', 3),
    ('HLG', 'HLG', 4);
