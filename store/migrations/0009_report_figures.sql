CREATE TABLE `sale_figures` (
	`sale_id` text PRIMARY KEY NOT NULL,
	`organization_id` text NOT NULL,
	`store_id` text NOT NULL,
	`created_at` integer NOT NULL,
	`total` integer DEFAULT 0 NOT NULL,
	`tax` integer DEFAULT 0 NOT NULL,
	`units` integer DEFAULT 0 NOT NULL,
	`line_cost` integer DEFAULT 0 NOT NULL,
	`costed_lines` integer DEFAULT 0 NOT NULL,
	`lines` integer DEFAULT 0 NOT NULL
);
-- statement-break
CREATE INDEX `sale_figures_store_created_idx` ON `sale_figures` (`organization_id`,`store_id`,`created_at`,`total`,`tax`,`units`,`line_cost`,`costed_lines`,`lines`);
-- statement-break
CREATE INDEX `sale_figures_org_created_idx` ON `sale_figures` (`organization_id`,`created_at`,`total`,`tax`,`units`,`line_cost`,`costed_lines`,`lines`);
-- statement-break
CREATE INDEX `sales_org_created_idx` ON `sales` (`organization_id`,`created_at`);
-- statement-break
CREATE INDEX `return_lines_return_idx` ON `return_lines` (`return_id`);
-- statement-break
CREATE INDEX `returns_store_created_idx` ON `returns` (`organization_id`,`store_id`,`created_at`);
-- statement-break
INSERT INTO `sale_figures` (`sale_id`, `organization_id`, `store_id`, `created_at`, `total`, `tax`, `units`, `line_cost`, `costed_lines`, `lines`) SELECT `s`.`id`, `s`.`organization_id`, `s`.`store_id`, `s`.`created_at`, `s`.`total`, `s`.`tax`, COALESCE(sum(`l`.`quantity`), 0), COALESCE(sum(`l`.`unit_cost` * `l`.`quantity`), 0), count(CASE WHEN `l`.`unit_cost` > 0 THEN 1 END), count(`l`.`id`) FROM `sales` AS `s` LEFT JOIN `sale_lines` AS `l` ON `l`.`sale_id` = `s`.`id` GROUP BY `s`.`id`;
-- statement-break
CREATE TRIGGER `sale_figures_sale_ins` AFTER INSERT ON `sales` BEGIN INSERT OR IGNORE INTO `sale_figures` (`sale_id`, `organization_id`, `store_id`, `created_at`, `total`, `tax`) VALUES (NEW.`id`, NEW.`organization_id`, NEW.`store_id`, NEW.`created_at`, NEW.`total`, NEW.`tax`); UPDATE `sale_figures` SET (`units`, `line_cost`, `costed_lines`, `lines`) = (SELECT COALESCE(sum(`quantity`), 0), COALESCE(sum(`unit_cost` * `quantity`), 0), count(CASE WHEN `unit_cost` > 0 THEN 1 END), count(*) FROM `sale_lines` WHERE `sale_id` = NEW.`id`) WHERE `sale_id` = NEW.`id`; END;
-- statement-break
CREATE TRIGGER `sale_figures_sale_upd` AFTER UPDATE OF `organization_id`, `store_id`, `created_at`, `total`, `tax` ON `sales` BEGIN UPDATE `sale_figures` SET `organization_id` = NEW.`organization_id`, `store_id` = NEW.`store_id`, `created_at` = NEW.`created_at`, `total` = NEW.`total`, `tax` = NEW.`tax` WHERE `sale_id` = NEW.`id`; END;
-- statement-break
CREATE TRIGGER `sale_figures_sale_del` AFTER DELETE ON `sales` BEGIN DELETE FROM `sale_figures` WHERE `sale_id` = OLD.`id`; END;
-- statement-break
CREATE TRIGGER `sale_figures_line_ins` AFTER INSERT ON `sale_lines` BEGIN UPDATE `sale_figures` SET (`units`, `line_cost`, `costed_lines`, `lines`) = (SELECT COALESCE(sum(`quantity`), 0), COALESCE(sum(`unit_cost` * `quantity`), 0), count(CASE WHEN `unit_cost` > 0 THEN 1 END), count(*) FROM `sale_lines` WHERE `sale_id` = NEW.`sale_id`) WHERE `sale_id` = NEW.`sale_id`; END;
-- statement-break
CREATE TRIGGER `sale_figures_line_upd` AFTER UPDATE OF `sale_id`, `quantity`, `unit_cost` ON `sale_lines` BEGIN UPDATE `sale_figures` SET (`units`, `line_cost`, `costed_lines`, `lines`) = (SELECT COALESCE(sum(`quantity`), 0), COALESCE(sum(`unit_cost` * `quantity`), 0), count(CASE WHEN `unit_cost` > 0 THEN 1 END), count(*) FROM `sale_lines` WHERE `sale_id` = `sale_figures`.`sale_id`) WHERE `sale_id` IN (OLD.`sale_id`, NEW.`sale_id`); END;
-- statement-break
CREATE TRIGGER `sale_figures_line_del` AFTER DELETE ON `sale_lines` BEGIN UPDATE `sale_figures` SET (`units`, `line_cost`, `costed_lines`, `lines`) = (SELECT COALESCE(sum(`quantity`), 0), COALESCE(sum(`unit_cost` * `quantity`), 0), count(CASE WHEN `unit_cost` > 0 THEN 1 END), count(*) FROM `sale_lines` WHERE `sale_id` = OLD.`sale_id`) WHERE `sale_id` = OLD.`sale_id`; END;
-- statement-break
CREATE TABLE `product_last_sales` (
	`organization_id` text NOT NULL,
	`store_id` text NOT NULL,
	`product_id` text NOT NULL,
	`last_sale_at` integer NOT NULL,
	PRIMARY KEY(`store_id`, `product_id`)
);
-- statement-break
CREATE INDEX `product_last_sales_org_product_idx` ON `product_last_sales` (`organization_id`,`product_id`,`last_sale_at`);
-- statement-break
INSERT INTO `product_last_sales` (`organization_id`, `store_id`, `product_id`, `last_sale_at`) SELECT `s`.`organization_id`, `s`.`store_id`, `l`.`product_id`, max(`s`.`created_at`) FROM `sale_lines` AS `l` JOIN `sales` AS `s` ON `s`.`id` = `l`.`sale_id` GROUP BY `s`.`organization_id`, `s`.`store_id`, `l`.`product_id`;
-- statement-break
CREATE TRIGGER `product_last_sales_line_ins` AFTER INSERT ON `sale_lines` BEGIN INSERT INTO `product_last_sales` (`organization_id`, `store_id`, `product_id`, `last_sale_at`) SELECT `s`.`organization_id`, `s`.`store_id`, NEW.`product_id`, `s`.`created_at` FROM `sales` AS `s` WHERE `s`.`id` = NEW.`sale_id` ON CONFLICT (`store_id`, `product_id`) DO UPDATE SET `last_sale_at` = max(`last_sale_at`, excluded.`last_sale_at`); END;
-- statement-break
CREATE TRIGGER `product_last_sales_line_upd` AFTER UPDATE OF `sale_id`, `product_id` ON `sale_lines` BEGIN DELETE FROM `product_last_sales` WHERE `product_id` = OLD.`product_id` AND `store_id` = (SELECT `store_id` FROM `sales` WHERE `id` = OLD.`sale_id`); INSERT INTO `product_last_sales` (`organization_id`, `store_id`, `product_id`, `last_sale_at`) SELECT `s`.`organization_id`, `s`.`store_id`, `l`.`product_id`, max(`s`.`created_at`) FROM `sale_lines` AS `l` JOIN `sales` AS `s` ON `s`.`id` = `l`.`sale_id` WHERE `l`.`product_id` IN (OLD.`product_id`, NEW.`product_id`) AND `s`.`store_id` IN ((SELECT `store_id` FROM `sales` WHERE `id` = OLD.`sale_id`), (SELECT `store_id` FROM `sales` WHERE `id` = NEW.`sale_id`)) GROUP BY `s`.`organization_id`, `s`.`store_id`, `l`.`product_id` ON CONFLICT (`store_id`, `product_id`) DO UPDATE SET `last_sale_at` = excluded.`last_sale_at`; END;
-- statement-break
CREATE TRIGGER `product_last_sales_line_del` AFTER DELETE ON `sale_lines` BEGIN DELETE FROM `product_last_sales` WHERE `product_id` = OLD.`product_id` AND `store_id` = (SELECT `store_id` FROM `sales` WHERE `id` = OLD.`sale_id`); INSERT INTO `product_last_sales` (`organization_id`, `store_id`, `product_id`, `last_sale_at`) SELECT `s`.`organization_id`, `s`.`store_id`, `l`.`product_id`, max(`s`.`created_at`) FROM `sale_lines` AS `l` JOIN `sales` AS `s` ON `s`.`id` = `l`.`sale_id` WHERE `l`.`product_id` = OLD.`product_id` AND `s`.`store_id` = (SELECT `store_id` FROM `sales` WHERE `id` = OLD.`sale_id`) GROUP BY `s`.`organization_id`, `s`.`store_id`, `l`.`product_id`; END;
-- statement-break
CREATE TRIGGER `product_last_sales_sale_upd` AFTER UPDATE OF `store_id`, `created_at` ON `sales` BEGIN DELETE FROM `product_last_sales` WHERE `store_id` IN (OLD.`store_id`, NEW.`store_id`) AND `product_id` IN (SELECT `product_id` FROM `sale_lines` WHERE `sale_id` = NEW.`id`); INSERT INTO `product_last_sales` (`organization_id`, `store_id`, `product_id`, `last_sale_at`) SELECT `s`.`organization_id`, `s`.`store_id`, `l`.`product_id`, max(`s`.`created_at`) FROM `sale_lines` AS `l` JOIN `sales` AS `s` ON `s`.`id` = `l`.`sale_id` WHERE `s`.`store_id` IN (OLD.`store_id`, NEW.`store_id`) AND `l`.`product_id` IN (SELECT `product_id` FROM `sale_lines` WHERE `sale_id` = NEW.`id`) GROUP BY `s`.`organization_id`, `s`.`store_id`, `l`.`product_id`; END;
