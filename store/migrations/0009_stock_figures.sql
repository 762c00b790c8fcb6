CREATE TABLE `stock_windows` (
	`store_id` text PRIMARY KEY NOT NULL,
	`window_start` integer NOT NULL
);
-- statement-break
CREATE TABLE `stock_figures` (
	`organization_id` text NOT NULL,
	`store_id` text NOT NULL,
	`product_id` text NOT NULL,
	`listed` integer NOT NULL,
	`name` text NOT NULL,
	`category_id` text,
	`purchase_price` integer NOT NULL,
	`selling_price` integer NOT NULL,
	`minimum_stock` integer NOT NULL,
	`quantity` integer DEFAULT 0 NOT NULL,
	`average_cost` integer DEFAULT 0 NOT NULL,
	`last_sale_at` integer,
	`sold_window` integer DEFAULT 0 NOT NULL,
	`on_shelf` integer GENERATED ALWAYS AS (max(`quantity`, 0)) VIRTUAL,
	`unit_cost` integer GENERATED ALWAYS AS (CASE WHEN `average_cost` <> 0 THEN `average_cost` ELSE `purchase_price` END) VIRTUAL,
	`value` integer GENERATED ALWAYS AS (CASE WHEN `on_shelf` = 0 OR `unit_cost` = 0 THEN 0 WHEN abs(`unit_cost`) > (9223372036854775807 - 500) / `on_shelf` THEN CASE WHEN `unit_cost` < 0 THEN -9007199254740991 ELSE 9007199254740991 END ELSE (CASE WHEN `unit_cost` < 0 THEN -1 ELSE 1 END) * min((`on_shelf` * abs(`unit_cost`) + 500) / 1000, 9007199254740991) END) VIRTUAL,
	`retail_value` integer GENERATED ALWAYS AS (CASE WHEN `on_shelf` = 0 OR `selling_price` = 0 THEN 0 WHEN abs(`selling_price`) > (9223372036854775807 - 500) / `on_shelf` THEN CASE WHEN `selling_price` < 0 THEN -9007199254740991 ELSE 9007199254740991 END ELSE (CASE WHEN `selling_price` < 0 THEN -1 ELSE 1 END) * min((`on_shelf` * abs(`selling_price`) + 500) / 1000, 9007199254740991) END) VIRTUAL,
	`cover_key` real GENERATED ALWAYS AS (CASE WHEN `sold_window` > 0 THEN CAST(`on_shelf` AS REAL) * 30.0 / `sold_window` ELSE 1e300 END) VIRTUAL,
	`last_sale_key` integer GENERATED ALWAYS AS (coalesce(`last_sale_at`, 0)) VIRTUAL,
	`base_status` integer GENERATED ALWAYS AS (CASE WHEN `quantity` <= 0 THEN 0 WHEN `minimum_stock` > 0 AND `quantity` <= `minimum_stock` THEN 1 ELSE 2 END) VIRTUAL,
	`sale_day` integer GENERATED ALWAYS AS (CASE WHEN `quantity` <= 0 OR (`minimum_stock` > 0 AND `quantity` <= `minimum_stock`) OR `last_sale_at` IS NULL THEN -9223372036854775807 ELSE `last_sale_at` / 86400000 END) VIRTUAL,
	PRIMARY KEY(`store_id`, `product_id`)
);
-- statement-break
CREATE TABLE `stock_totals` (
	`store_id` text NOT NULL,
	`category_key` text NOT NULL,
	`base_status` integer NOT NULL,
	`sale_day` integer NOT NULL,
	`items` integer DEFAULT 0 NOT NULL,
	`units` integer DEFAULT 0 NOT NULL,
	`value` integer DEFAULT 0 NOT NULL,
	`retail_value` integer DEFAULT 0 NOT NULL,
	PRIMARY KEY(`store_id`, `category_key`, `base_status`, `sale_day`)
);
-- statement-break
CREATE TRIGGER stock_totals_ins AFTER INSERT ON stock_figures WHEN NEW.listed = 1 BEGIN INSERT INTO stock_totals (store_id, category_key, base_status, sale_day, items, units, value, retail_value) VALUES (NEW.store_id, coalesce(NEW.category_id, ''), NEW.base_status, NEW.sale_day, 1, NEW.on_shelf, NEW.value, NEW.retail_value) ON CONFLICT DO UPDATE SET items = items + 1, units = units + excluded.units, value = value + excluded.value, retail_value = retail_value + excluded.retail_value; END;
-- statement-break
CREATE TRIGGER stock_totals_del AFTER DELETE ON stock_figures WHEN OLD.listed = 1 BEGIN UPDATE stock_totals SET items = items - 1, units = units - OLD.on_shelf, value = value - OLD.value, retail_value = retail_value - OLD.retail_value WHERE store_id = OLD.store_id AND category_key = coalesce(OLD.category_id, '') AND base_status = OLD.base_status AND sale_day = OLD.sale_day; END;
-- statement-break
CREATE TRIGGER stock_totals_upd AFTER UPDATE OF listed, category_id, purchase_price, selling_price, minimum_stock, quantity, average_cost, last_sale_at ON stock_figures BEGIN UPDATE stock_totals SET items = items - 1, units = units - OLD.on_shelf, value = value - OLD.value, retail_value = retail_value - OLD.retail_value WHERE OLD.listed = 1 AND store_id = OLD.store_id AND category_key = coalesce(OLD.category_id, '') AND base_status = OLD.base_status AND sale_day = OLD.sale_day; INSERT INTO stock_totals (store_id, category_key, base_status, sale_day, items, units, value, retail_value) SELECT NEW.store_id, coalesce(NEW.category_id, ''), NEW.base_status, NEW.sale_day, 1, NEW.on_shelf, NEW.value, NEW.retail_value WHERE NEW.listed = 1 ON CONFLICT DO UPDATE SET items = items + 1, units = units + excluded.units, value = value + excluded.value, retail_value = retail_value + excluded.retail_value; END;
-- statement-break
INSERT INTO `stock_windows` (`store_id`, `window_start`) SELECT `id`, CAST((julianday('now') - 2440587.5) * 86400000 AS INTEGER) - 2592000000 FROM `stores`;
-- statement-break
INSERT INTO `stock_figures` (`organization_id`, `store_id`, `product_id`, `listed`, `name`, `category_id`, `purchase_price`, `selling_price`, `minimum_stock`, `quantity`, `average_cost`, `last_sale_at`, `sold_window`) SELECT p.organization_id, s.id, p.id, p.active = 1 AND p.track_stock = 1, p.name, p.category_id, p.purchase_price, p.selling_price, p.minimum_stock, coalesce(l.quantity, 0), coalesce(l.average_cost, 0), sa.last_sale_at, coalesce(sa.sold, 0) FROM products p JOIN stores s ON s.organization_id = p.organization_id LEFT JOIN stock_levels l ON l.store_id = s.id AND l.product_id = p.id LEFT JOIN (SELECT x.store_id, sl.product_id, max(x.created_at) AS last_sale_at, sum(CASE WHEN x.created_at >= w.window_start THEN sl.quantity ELSE 0 END) AS sold FROM sales x JOIN sale_lines sl ON sl.sale_id = x.id JOIN stock_windows w ON w.store_id = x.store_id GROUP BY x.store_id, sl.product_id) sa ON sa.store_id = s.id AND sa.product_id = p.id;
-- statement-break
CREATE INDEX `stock_figures_name_idx` ON `stock_figures` (`store_id`, `name`, `product_id`) WHERE `listed` = 1;
-- statement-break
CREATE INDEX `stock_figures_stock_idx` ON `stock_figures` (`store_id`, `quantity`, `name`, `product_id`) WHERE `listed` = 1;
-- statement-break
CREATE INDEX `stock_figures_value_idx` ON `stock_figures` (`store_id`, `value`, `name`, `product_id`) WHERE `listed` = 1;
-- statement-break
CREATE INDEX `stock_figures_cover_idx` ON `stock_figures` (`store_id`, `cover_key`, `name`, `product_id`) WHERE `listed` = 1;
-- statement-break
CREATE INDEX `stock_figures_last_sale_idx` ON `stock_figures` (`store_id`, `last_sale_key`, `name`, `product_id`) WHERE `listed` = 1;
-- statement-break
CREATE TRIGGER stock_figures_store_ins AFTER INSERT ON stores BEGIN INSERT OR IGNORE INTO stock_windows (store_id, window_start) VALUES (NEW.id, CAST((julianday('now') - 2440587.5) * 86400000 AS INTEGER) - 2592000000); INSERT INTO stock_figures (organization_id, store_id, product_id, listed, name, category_id, purchase_price, selling_price, minimum_stock, quantity, average_cost, last_sale_at, sold_window) SELECT p.organization_id, NEW.id, p.id, p.active = 1 AND p.track_stock = 1, p.name, p.category_id, p.purchase_price, p.selling_price, p.minimum_stock, coalesce(l.quantity, 0), coalesce(l.average_cost, 0), (SELECT max(x.created_at) FROM sale_lines sl JOIN sales x ON x.id = sl.sale_id WHERE sl.product_id = p.id AND x.store_id = NEW.id), (SELECT coalesce(sum(sl.quantity), 0) FROM sale_lines sl JOIN sales x ON x.id = sl.sale_id WHERE sl.product_id = p.id AND x.store_id = NEW.id AND x.created_at >= (SELECT window_start FROM stock_windows WHERE store_id = NEW.id)) FROM products p LEFT JOIN stock_levels l ON l.store_id = NEW.id AND l.product_id = p.id WHERE p.organization_id = NEW.organization_id; END;
-- statement-break
CREATE TRIGGER stock_figures_store_del AFTER DELETE ON stores BEGIN DELETE FROM stock_figures WHERE store_id = OLD.id; DELETE FROM stock_totals WHERE store_id = OLD.id; DELETE FROM stock_windows WHERE store_id = OLD.id; END;
-- statement-break
CREATE TRIGGER stock_figures_product_ins AFTER INSERT ON products BEGIN INSERT INTO stock_figures (organization_id, store_id, product_id, listed, name, category_id, purchase_price, selling_price, minimum_stock, quantity, average_cost, last_sale_at, sold_window) SELECT NEW.organization_id, s.id, NEW.id, NEW.active = 1 AND NEW.track_stock = 1, NEW.name, NEW.category_id, NEW.purchase_price, NEW.selling_price, NEW.minimum_stock, coalesce(l.quantity, 0), coalesce(l.average_cost, 0), (SELECT max(x.created_at) FROM sale_lines sl JOIN sales x ON x.id = sl.sale_id WHERE sl.product_id = NEW.id AND x.store_id = s.id), (SELECT coalesce(sum(sl.quantity), 0) FROM sale_lines sl JOIN sales x ON x.id = sl.sale_id WHERE sl.product_id = NEW.id AND x.store_id = s.id AND x.created_at >= w.window_start) FROM stores s LEFT JOIN stock_levels l ON l.store_id = s.id AND l.product_id = NEW.id LEFT JOIN stock_windows w ON w.store_id = s.id WHERE s.organization_id = NEW.organization_id; END;
-- statement-break
CREATE TRIGGER stock_figures_product_upd AFTER UPDATE OF name, category_id, active, track_stock, purchase_price, selling_price, minimum_stock ON products BEGIN UPDATE stock_figures SET listed = NEW.active = 1 AND NEW.track_stock = 1, name = NEW.name, category_id = NEW.category_id, purchase_price = NEW.purchase_price, selling_price = NEW.selling_price, minimum_stock = NEW.minimum_stock WHERE store_id IN (SELECT id FROM stores WHERE organization_id = NEW.organization_id) AND product_id = NEW.id; END;
-- statement-break
CREATE TRIGGER stock_figures_product_del AFTER DELETE ON products BEGIN DELETE FROM stock_figures WHERE store_id IN (SELECT id FROM stores WHERE organization_id = OLD.organization_id) AND product_id = OLD.id; END;
-- statement-break
CREATE TRIGGER stock_figures_level_ins AFTER INSERT ON stock_levels BEGIN UPDATE stock_figures SET quantity = NEW.quantity, average_cost = NEW.average_cost WHERE store_id = NEW.store_id AND product_id = NEW.product_id; END;
-- statement-break
CREATE TRIGGER stock_figures_level_upd AFTER UPDATE OF quantity, average_cost ON stock_levels BEGIN UPDATE stock_figures SET quantity = NEW.quantity, average_cost = NEW.average_cost WHERE store_id = NEW.store_id AND product_id = NEW.product_id; END;
-- statement-break
CREATE TRIGGER stock_figures_level_del AFTER DELETE ON stock_levels BEGIN UPDATE stock_figures SET quantity = 0, average_cost = 0 WHERE store_id = OLD.store_id AND product_id = OLD.product_id; END;
-- statement-break
CREATE TRIGGER stock_figures_sale_line_ins AFTER INSERT ON sale_lines BEGIN UPDATE stock_figures SET last_sale_at = max(coalesce(last_sale_at, x.created_at), x.created_at), sold_window = sold_window + CASE WHEN x.created_at >= w.window_start THEN NEW.quantity ELSE 0 END FROM sales x JOIN stock_windows w ON w.store_id = x.store_id WHERE x.id = NEW.sale_id AND stock_figures.store_id = x.store_id AND stock_figures.product_id = NEW.product_id; END;
-- statement-break
CREATE TRIGGER stock_figures_sale_ins AFTER INSERT ON sales BEGIN UPDATE stock_figures SET last_sale_at = max(coalesce(last_sale_at, NEW.created_at), NEW.created_at), sold_window = sold_window + CASE WHEN NEW.created_at >= w.window_start THEN d.quantity ELSE 0 END FROM (SELECT product_id, sum(quantity) AS quantity FROM sale_lines WHERE sale_id = NEW.id GROUP BY product_id) d JOIN stock_windows w ON w.store_id = NEW.store_id WHERE stock_figures.store_id = NEW.store_id AND stock_figures.product_id = d.product_id; END;
