CREATE INDEX `products_org_name_idx` ON `products` (`organization_id`,`name`);
-- statement-break
CREATE INDEX `products_stock_view_idx` ON `products` (`organization_id`,`name`) WHERE `active` = 1 AND `track_stock` = 1;
-- statement-break
DROP INDEX `products_org_category_idx`;
-- statement-break
CREATE INDEX `products_org_category_idx` ON `products` (`organization_id`,`category_id`,`name`);
-- statement-break
CREATE INDEX `sale_lines_product_idx` ON `sale_lines` (`product_id`,`sale_id`,`quantity`);
-- statement-break
DROP INDEX `stock_movements_product_idx`;
-- statement-break
CREATE INDEX `stock_movements_product_idx` ON `stock_movements` (`organization_id`,`store_id`,`product_id`,`created_at`);
-- statement-break
CREATE VIRTUAL TABLE `products_search` USING fts5(`search_text`, content='products', content_rowid='rowid', tokenize='trigram', detail='none', columnsize=0);
-- statement-break
INSERT INTO `products_search` (`products_search`) VALUES ('rebuild');
-- statement-break
CREATE TRIGGER products_search_ins AFTER INSERT ON products BEGIN INSERT INTO products_search (rowid, search_text) VALUES (NEW.rowid, NEW.search_text); END;
-- statement-break
CREATE TRIGGER products_search_del AFTER DELETE ON products BEGIN INSERT INTO products_search (products_search, rowid, search_text) VALUES ('delete', OLD.rowid, OLD.search_text); END;
-- statement-break
CREATE TRIGGER products_search_upd AFTER UPDATE OF search_text ON products BEGIN INSERT INTO products_search (products_search, rowid, search_text) VALUES ('delete', OLD.rowid, OLD.search_text); INSERT INTO products_search (rowid, search_text) VALUES (NEW.rowid, NEW.search_text); END;
