CREATE TABLE `stock_count_entries` (
	`id` text PRIMARY KEY NOT NULL,
	`organization_id` text NOT NULL,
	`count_id` text NOT NULL,
	`product_id` text NOT NULL,
	`quantity` integer NOT NULL,
	`user_id` text NOT NULL,
	`device_id` text NOT NULL,
	`created_at` integer NOT NULL
);
-- statement-break
CREATE INDEX `stock_count_entries_count_idx` ON `stock_count_entries` (`count_id`,`product_id`);
-- statement-break
CREATE TABLE `stock_count_lines` (
	`id` text PRIMARY KEY NOT NULL,
	`organization_id` text NOT NULL,
	`count_id` text NOT NULL,
	`product_id` text NOT NULL,
	`product_name` text NOT NULL,
	`expected` integer NOT NULL,
	`counted` integer NOT NULL,
	`difference` integer NOT NULL,
	`unit_cost` integer DEFAULT 0 NOT NULL
);
-- statement-break
CREATE INDEX `stock_count_lines_count_idx` ON `stock_count_lines` (`count_id`);
-- statement-break
CREATE TABLE `stock_counts` (
	`id` text PRIMARY KEY NOT NULL,
	`organization_id` text NOT NULL,
	`store_id` text NOT NULL,
	`number` text NOT NULL,
	`name` text NOT NULL,
	`category_ids` text DEFAULT '[]' NOT NULL,
	`status` text NOT NULL,
	`created_by` text NOT NULL,
	`validated_by` text,
	`validated_at` integer,
	`summary` text,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL
);
-- statement-break
CREATE INDEX `stock_counts_store_idx` ON `stock_counts` (`organization_id`,`store_id`,`status`);
-- statement-break
CREATE TABLE `supplier_return_lines` (
	`id` text PRIMARY KEY NOT NULL,
	`organization_id` text NOT NULL,
	`return_id` text NOT NULL,
	`product_id` text NOT NULL,
	`product_name` text NOT NULL,
	`quantity` integer NOT NULL,
	`unit_cost` integer NOT NULL,
	`vat_rate_bp` integer NOT NULL,
	`total` integer DEFAULT 0 NOT NULL
);
-- statement-break
CREATE TABLE `supplier_returns` (
	`id` text PRIMARY KEY NOT NULL,
	`organization_id` text NOT NULL,
	`store_id` text NOT NULL,
	`supplier_id` text NOT NULL,
	`purchase_id` text,
	`number` text NOT NULL,
	`reason` text NOT NULL,
	`net` integer DEFAULT 0 NOT NULL,
	`tax` integer DEFAULT 0 NOT NULL,
	`total` integer DEFAULT 0 NOT NULL,
	`created_by` text NOT NULL,
	`created_at` integer NOT NULL
);
-- statement-break
CREATE INDEX `supplier_returns_supplier_idx` ON `supplier_returns` (`organization_id`,`supplier_id`);
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_stock_count_entries_ins AFTER INSERT ON stock_count_entries WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('stock_count_entries', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_stock_count_entries_upd AFTER UPDATE ON stock_count_entries WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('stock_count_entries', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_stock_count_entries_del AFTER DELETE ON stock_count_entries WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('stock_count_entries', OLD.id, 'D'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_stock_count_lines_ins AFTER INSERT ON stock_count_lines WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('stock_count_lines', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_stock_count_lines_upd AFTER UPDATE ON stock_count_lines WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('stock_count_lines', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_stock_count_lines_del AFTER DELETE ON stock_count_lines WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('stock_count_lines', OLD.id, 'D'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_stock_counts_ins AFTER INSERT ON stock_counts WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('stock_counts', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_stock_counts_upd AFTER UPDATE ON stock_counts WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('stock_counts', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_stock_counts_del AFTER DELETE ON stock_counts WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('stock_counts', OLD.id, 'D'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_supplier_return_lines_ins AFTER INSERT ON supplier_return_lines WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('supplier_return_lines', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_supplier_return_lines_upd AFTER UPDATE ON supplier_return_lines WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('supplier_return_lines', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_supplier_return_lines_del AFTER DELETE ON supplier_return_lines WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('supplier_return_lines', OLD.id, 'D'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_supplier_returns_ins AFTER INSERT ON supplier_returns WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('supplier_returns', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_supplier_returns_upd AFTER UPDATE ON supplier_returns WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('supplier_returns', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_supplier_returns_del AFTER DELETE ON supplier_returns WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('supplier_returns', OLD.id, 'D'); END;
