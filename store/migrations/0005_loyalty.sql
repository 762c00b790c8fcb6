CREATE TABLE `loyalty_entries` (
	`id` text PRIMARY KEY NOT NULL,
	`organization_id` text NOT NULL,
	`store_id` text NOT NULL,
	`customer_id` text NOT NULL,
	`kind` text NOT NULL,
	`points` integer NOT NULL,
	`sale_id` text,
	`return_id` text,
	`note` text,
	`user_id` text,
	`created_at` integer NOT NULL
);
-- statement-break
CREATE INDEX `loyalty_sale_idx` ON `loyalty_entries` (`sale_id`);
-- statement-break
CREATE INDEX `loyalty_customer_idx` ON `loyalty_entries` (`organization_id`,`customer_id`);
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_loyalty_entries_ins AFTER INSERT ON loyalty_entries WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('loyalty_entries', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_loyalty_entries_upd AFTER UPDATE ON loyalty_entries WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('loyalty_entries', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_loyalty_entries_del AFTER DELETE ON loyalty_entries WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('loyalty_entries', OLD.id, 'D'); END;
