CREATE INDEX `sales_org_customer_idx` ON `sales` (`organization_id`,`customer_id`,`id`);
-- statement-break
CREATE INDEX `payments_sale_method_idx` ON `payments` (`sale_id`,`method`,`amount`);
-- statement-break
CREATE INDEX `returns_sale_refund_idx` ON `returns` (`sale_id`,`refund_method`,`total_refund`);
-- statement-break
DROP INDEX `customer_payments_customer_idx`;
-- statement-break
CREATE INDEX `customer_payments_customer_idx` ON `customer_payments` (`organization_id`,`customer_id`,`created_at`,`amount`);
-- statement-break
CREATE INDEX `customers_org_code_idx` ON `customers` (`organization_id`,lower(`code`));
-- statement-break
CREATE INDEX `cash_movements_session_type_idx` ON `cash_movements` (`session_id`,`organization_id`,`store_id`,`type`,`amount`);
-- statement-break
CREATE INDEX `register_sessions_device_status_idx` ON `register_sessions` (`device_id`,`status`);
-- statement-break
CREATE INDEX `register_sessions_store_opened_idx` ON `register_sessions` (`organization_id`,`store_id`,`opened_at`);
-- statement-break
DROP INDEX `loyalty_customer_idx`;
-- statement-break
CREATE INDEX `loyalty_customer_idx` ON `loyalty_entries` (`organization_id`,`customer_id`,`created_at`,`points`);
-- statement-break
ALTER TABLE `customers` ADD `search_text` text DEFAULT '' NOT NULL;
-- statement-break
UPDATE `customers` SET `search_text` = lower(`name`);
-- statement-break
CREATE INDEX `customers_unsearchable_idx` ON `customers` (`organization_id`) WHERE `search_text` = '';
-- statement-break
CREATE VIRTUAL TABLE `customers_search` USING fts5(`search_text`, `phone`, content='customers', content_rowid='rowid', tokenize='trigram', detail='column', columnsize=0);
-- statement-break
INSERT INTO `customers_search` (`customers_search`) VALUES ('rebuild');
-- statement-break
CREATE TRIGGER customers_search_ins AFTER INSERT ON customers BEGIN INSERT INTO customers_search (rowid, search_text, phone) VALUES (NEW.rowid, NEW.search_text, NEW.phone); END;
-- statement-break
CREATE TRIGGER customers_search_del AFTER DELETE ON customers BEGIN INSERT INTO customers_search (customers_search, rowid, search_text, phone) VALUES ('delete', OLD.rowid, OLD.search_text, OLD.phone); END;
-- statement-break
CREATE TRIGGER customers_search_upd AFTER UPDATE OF search_text, phone ON customers BEGIN INSERT INTO customers_search (customers_search, rowid, search_text, phone) VALUES ('delete', OLD.rowid, OLD.search_text, OLD.phone); INSERT INTO customers_search (rowid, search_text, phone) VALUES (NEW.rowid, NEW.search_text, NEW.phone); END;
