-- Catalogues before 3.15: groups get their display order, and the group "Digital" is added.
ALTER TABLE groups ADD COLUMN sort INTEGER;
UPDATE groups SET sort = CASE name_internal
    WHEN 'Owned' THEN 1
    WHEN 'Ordered' THEN 2
    WHEN 'WishList' THEN 3
    WHEN 'Sale' THEN 4
    WHEN 'Trade' THEN 5
    WHEN 'SaleOrTrade' THEN 6
    WHEN 'Rented' THEN 7
    WHEN 'Digital' THEN 8
    ELSE CASE WHEN name_internal LIKE 'Custom%' AND CAST(substr(name_internal, 7) AS INTEGER) > 0
              THEN 8 + CAST(substr(name_internal, 7) AS INTEGER)
              ELSE 100 + rowid END
    END;
INSERT INTO groups (name, name_internal, sort)
    SELECT 'Digital', 'Digital', 8 WHERE NOT EXISTS (SELECT 1 FROM groups WHERE name_internal = 'Digital');
