-- Catalogues made before the exclusive lookup values: "Not Included" and "No Region Code" are
-- added before every other value of their list. Rows are only added, so the values the titles
-- hold keep their row ids.
INSERT INTO digital_copies (name, name_internal, sort)
    SELECT 'Not Included', 'Not Included', (SELECT COALESCE(MIN(sort), 1) - 1 FROM digital_copies)
    WHERE NOT EXISTS (SELECT 1 FROM digital_copies WHERE name_internal = 'Not Included' OR name = 'Not Included');
INSERT INTO high_dynamic_ranges (name, name_internal, sort)
    SELECT 'Not Included', 'Not Included', (SELECT COALESCE(MIN(sort), 1) - 1 FROM high_dynamic_ranges)
    WHERE NOT EXISTS (SELECT 1 FROM high_dynamic_ranges WHERE name_internal = 'Not Included' OR name = 'Not Included');
INSERT INTO region_codes (name, name_internal, sort, disc_item_type_id)
    SELECT 'No Region Code', 'NoRegionCode', (SELECT COALESCE(MIN(sort), 1) - 1 FROM region_codes), NULL
    WHERE NOT EXISTS (SELECT 1 FROM region_codes WHERE name_internal = 'NoRegionCode' OR name = 'No Region Code');
