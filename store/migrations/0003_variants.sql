CREATE TABLE `product_families` (
	`id` text PRIMARY KEY NOT NULL,
	`organization_id` text NOT NULL,
	`name` text NOT NULL,
	`category_id` text,
	`supplier_id` text,
	`active` integer DEFAULT true NOT NULL,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL
);
-- statement-break
CREATE INDEX `product_families_org_idx` ON `product_families` (`organization_id`,`name`);
-- statement-break
ALTER TABLE `products` ADD `family_id` text;
-- statement-break
ALTER TABLE `products` ADD `variant_size` text;
-- statement-break
ALTER TABLE `products` ADD `variant_color` text;
-- statement-break
CREATE INDEX `products_org_family_idx` ON `products` (`organization_id`,`family_id`);
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_product_families_ins AFTER INSERT ON product_families WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('product_families', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_product_families_upd AFTER UPDATE ON product_families WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('product_families', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_product_families_del AFTER DELETE ON product_families WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('product_families', OLD.id, 'D'); END;
