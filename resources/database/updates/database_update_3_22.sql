-- Catalogues before 3.22: a disc title lists the movies it holds, and discs carry their high
-- dynamic range formats.
CREATE TABLE IF NOT EXISTS disc_item_child_movie_items (
    id_on_server TEXT,
    sort INTEGER,
    disc_item_id INTEGER
);
CREATE INDEX IF NOT EXISTS disc_item_child_movie_items_disc_item_id ON disc_item_child_movie_items (disc_item_id);
CREATE INDEX IF NOT EXISTS disc_item_child_movie_items_id_on_server ON disc_item_child_movie_items (id_on_server);
CREATE TABLE IF NOT EXISTS high_dynamic_ranges (
    name TEXT,
    name_internal TEXT,
    sort INTEGER
);
CREATE TABLE IF NOT EXISTS disc_item_high_dynamic_ranges (
    high_dynamic_range_id INTEGER,
    sort INTEGER,
    disc_item_id INTEGER
);
CREATE INDEX IF NOT EXISTS disc_item_high_dynamic_ranges_disc_item_id ON disc_item_high_dynamic_ranges (disc_item_id);
INSERT INTO high_dynamic_ranges (name, name_internal, sort)
    SELECT 'HDR10', 'HDR10', 1 WHERE NOT EXISTS (SELECT 1 FROM high_dynamic_ranges WHERE name_internal = 'HDR10');
INSERT INTO high_dynamic_ranges (name, name_internal, sort)
    SELECT 'HDR10+', 'HDR10Plus', 2 WHERE NOT EXISTS (SELECT 1 FROM high_dynamic_ranges WHERE name_internal = 'HDR10Plus');
INSERT INTO high_dynamic_ranges (name, name_internal, sort)
    SELECT 'Dolby Vision', 'DolbyVision', 3 WHERE NOT EXISTS (SELECT 1 FROM high_dynamic_ranges WHERE name_internal = 'DolbyVision');
INSERT INTO high_dynamic_ranges (name, name_internal, sort)
    SELECT 'HLG', 'HLG', 4 WHERE NOT EXISTS (SELECT 1 FROM high_dynamic_ranges WHERE name_internal = 'HLG');
