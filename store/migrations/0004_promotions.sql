CREATE TABLE `promotions` (
	`id` text PRIMARY KEY NOT NULL,
	`organization_id` text NOT NULL,
	`name` text NOT NULL,
	`kind` text NOT NULL,
	`value_bp` integer,
	`amount` integer,
	`buy_qty` integer,
	`get_qty` integer,
	`applies_to` text DEFAULT 'ALL' NOT NULL,
	`category_ids` text DEFAULT '[]' NOT NULL,
	`family_ids` text DEFAULT '[]' NOT NULL,
	`product_ids` text DEFAULT '[]' NOT NULL,
	`starts_at` integer,
	`ends_at` integer,
	`days` text DEFAULT '[]' NOT NULL,
	`from_minute` integer,
	`to_minute` integer,
	`store_ids` text DEFAULT '[]' NOT NULL,
	`active` integer DEFAULT true NOT NULL,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL
);
-- statement-break
CREATE INDEX `promotions_org_idx` ON `promotions` (`organization_id`,`active`);
-- statement-break
ALTER TABLE `sale_lines` ADD `promotion_id` text;
-- statement-break
ALTER TABLE `sale_lines` ADD `promotion_name` text;
-- statement-break
CREATE INDEX `sale_lines_promotion_idx` ON `sale_lines` (`promotion_id`);
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_promotions_ins AFTER INSERT ON promotions WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('promotions', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_promotions_upd AFTER UPDATE ON promotions WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('promotions', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_promotions_del AFTER DELETE ON promotions WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('promotions', OLD.id, 'D'); END;
