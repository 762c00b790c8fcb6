CREATE TABLE `customer_payments` (
	`id` text PRIMARY KEY NOT NULL,
	`organization_id` text NOT NULL,
	`store_id` text NOT NULL,
	`customer_id` text NOT NULL,
	`method` text NOT NULL,
	`amount` integer NOT NULL,
	`reference` text,
	`register_session_id` text,
	`user_id` text NOT NULL,
	`created_at` integer NOT NULL
);
-- statement-break
CREATE INDEX `customer_payments_customer_idx` ON `customer_payments` (`organization_id`,`customer_id`);
-- statement-break
CREATE TABLE `purchase_lines` (
	`id` text PRIMARY KEY NOT NULL,
	`organization_id` text NOT NULL,
	`purchase_id` text NOT NULL,
	`line_no` integer NOT NULL,
	`product_id` text NOT NULL,
	`product_name` text NOT NULL,
	`quantity` integer NOT NULL,
	`quantity_received` integer DEFAULT 0 NOT NULL,
	`unit_cost` integer NOT NULL,
	`vat_rate_bp` integer NOT NULL,
	`net` integer DEFAULT 0 NOT NULL,
	`tax` integer DEFAULT 0 NOT NULL,
	`total` integer DEFAULT 0 NOT NULL,
	FOREIGN KEY (`purchase_id`) REFERENCES `purchases`(`id`) ON UPDATE no action ON DELETE no action
);
-- statement-break
CREATE INDEX `purchase_lines_purchase_idx` ON `purchase_lines` (`purchase_id`);
-- statement-break
CREATE TABLE `purchases` (
	`id` text PRIMARY KEY NOT NULL,
	`organization_id` text NOT NULL,
	`store_id` text NOT NULL,
	`supplier_id` text NOT NULL,
	`number` text NOT NULL,
	`reference` text,
	`status` text NOT NULL,
	`net` integer DEFAULT 0 NOT NULL,
	`tax` integer DEFAULT 0 NOT NULL,
	`total` integer DEFAULT 0 NOT NULL,
	`received_total` integer DEFAULT 0 NOT NULL,
	`note` text,
	`created_by` text NOT NULL,
	`ordered_at` integer,
	`received_at` integer,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL
);
-- statement-break
CREATE INDEX `purchases_supplier_idx` ON `purchases` (`organization_id`,`supplier_id`);
-- statement-break
CREATE UNIQUE INDEX `purchases_org_number_uq` ON `purchases` (`organization_id`,`number`);
-- statement-break
CREATE TABLE `stock_transfers` (
	`id` text PRIMARY KEY NOT NULL,
	`organization_id` text NOT NULL,
	`from_store_id` text NOT NULL,
	`to_store_id` text NOT NULL,
	`number` text NOT NULL,
	`status` text NOT NULL,
	`note` text,
	`sent_by` text NOT NULL,
	`sent_at` integer NOT NULL,
	`received_by` text,
	`received_at` integer,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL
);
-- statement-break
CREATE INDEX `stock_transfers_to_idx` ON `stock_transfers` (`organization_id`,`to_store_id`,`status`);
-- statement-break
CREATE UNIQUE INDEX `stock_transfers_org_number_uq` ON `stock_transfers` (`organization_id`,`number`);
-- statement-break
CREATE TABLE `supplier_payments` (
	`id` text PRIMARY KEY NOT NULL,
	`organization_id` text NOT NULL,
	`store_id` text NOT NULL,
	`supplier_id` text NOT NULL,
	`purchase_id` text,
	`method` text NOT NULL,
	`amount` integer NOT NULL,
	`reference` text,
	`from_register` integer DEFAULT false NOT NULL,
	`user_id` text NOT NULL,
	`created_at` integer NOT NULL
);
-- statement-break
CREATE INDEX `supplier_payments_supplier_idx` ON `supplier_payments` (`organization_id`,`supplier_id`);
-- statement-break
CREATE TABLE `transfer_lines` (
	`id` text PRIMARY KEY NOT NULL,
	`organization_id` text NOT NULL,
	`transfer_id` text NOT NULL,
	`product_id` text NOT NULL,
	`product_name` text NOT NULL,
	`quantity` integer NOT NULL,
	`quantity_received` integer,
	`unit_cost` integer DEFAULT 0 NOT NULL,
	FOREIGN KEY (`transfer_id`) REFERENCES `stock_transfers`(`id`) ON UPDATE no action ON DELETE no action
);
-- statement-break
CREATE INDEX `transfer_lines_transfer_idx` ON `transfer_lines` (`transfer_id`);
-- statement-break
ALTER TABLE `customers` ADD `tax_id` text;
-- statement-break
ALTER TABLE `customers` ADD `credit_limit` integer DEFAULT 0;
-- statement-break
ALTER TABLE `customers` ADD `active` integer DEFAULT true NOT NULL;
-- statement-break
ALTER TABLE `customers` ADD `note` text;
-- statement-break
ALTER TABLE `stock_levels` ADD `average_cost` integer DEFAULT 0 NOT NULL;
-- statement-break
CREATE INDEX `customers_org_name_idx` ON `customers` (`organization_id`,`name`);
