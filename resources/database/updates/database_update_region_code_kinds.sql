-- Catalogues made when every region code was offered for every disc kind: the DVD and Blu-ray
-- codes are tied to their kind. The rows stay (titles keep the codes they hold); a code the user
-- tied to a kind already keeps it.
UPDATE region_codes SET disc_item_type_id = (SELECT rowid FROM disc_item_types WHERE name = 'DVD')
    WHERE disc_item_type_id IS NULL AND name_internal IN ('0', '1', '2', '3', '4', '5', '6', '7', '8')
    AND EXISTS (SELECT 1 FROM disc_item_types WHERE name = 'DVD');
UPDATE region_codes SET disc_item_type_id = (SELECT rowid FROM disc_item_types WHERE name = 'Blu-ray')
    WHERE disc_item_type_id IS NULL AND name_internal IN ('A', 'B', 'C')
    AND EXISTS (SELECT 1 FROM disc_item_types WHERE name = 'Blu-ray');
