CREATE TABLE `audit_logs` (
	`id` text PRIMARY KEY NOT NULL,
	`organization_id` text NOT NULL,
	`store_id` text,
	`user_id` text,
	`device_id` text,
	`action` text NOT NULL,
	`entity_type` text NOT NULL,
	`entity_id` text,
	`old_value` text,
	`new_value` text,
	`created_at` integer NOT NULL
);
-- statement-break
CREATE INDEX `audit_logs_org_created_idx` ON `audit_logs` (`organization_id`,`created_at`);
-- statement-break
CREATE TABLE `brands` (
	`id` text PRIMARY KEY NOT NULL,
	`organization_id` text NOT NULL,
	`name` text NOT NULL,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL
);
-- statement-break
CREATE TABLE `cash_movements` (
	`id` text PRIMARY KEY NOT NULL,
	`organization_id` text NOT NULL,
	`store_id` text NOT NULL,
	`device_id` text NOT NULL,
	`session_id` text NOT NULL,
	`type` text NOT NULL,
	`amount` integer NOT NULL,
	`reference_type` text,
	`reference_id` text,
	`reason` text,
	`user_id` text NOT NULL,
	`created_at` integer NOT NULL
);
-- statement-break
CREATE INDEX `cash_movements_session_idx` ON `cash_movements` (`session_id`);
-- statement-break
CREATE TABLE `categories` (
	`id` text PRIMARY KEY NOT NULL,
	`organization_id` text NOT NULL,
	`parent_id` text,
	`name` text NOT NULL,
	`sort_order` integer DEFAULT 0 NOT NULL,
	`active` integer DEFAULT true NOT NULL,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL
);
-- statement-break
CREATE INDEX `categories_org_parent_idx` ON `categories` (`organization_id`,`parent_id`);
-- statement-break
CREATE TABLE `customers` (
	`id` text PRIMARY KEY NOT NULL,
	`organization_id` text NOT NULL,
	`code` text,
	`name` text NOT NULL,
	`phone` text,
	`email` text,
	`address` text,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL
);
-- statement-break
CREATE INDEX `customers_org_phone_idx` ON `customers` (`organization_id`,`phone`);
-- statement-break
CREATE TABLE `device_counters` (
	`device_id` text NOT NULL,
	`name` text NOT NULL,
	`value` integer DEFAULT 0 NOT NULL,
	PRIMARY KEY(`device_id`, `name`),
	FOREIGN KEY (`device_id`) REFERENCES `devices`(`id`) ON UPDATE no action ON DELETE no action
);
-- statement-break
CREATE TABLE `devices` (
	`id` text PRIMARY KEY NOT NULL,
	`organization_id` text NOT NULL,
	`store_id` text NOT NULL,
	`code` text NOT NULL,
	`number` integer NOT NULL,
	`name` text NOT NULL,
	`device_type` text DEFAULT 'POS' NOT NULL,
	`last_seen_at` integer,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL,
	FOREIGN KEY (`store_id`) REFERENCES `stores`(`id`) ON UPDATE no action ON DELETE no action,
	FOREIGN KEY (`organization_id`) REFERENCES `organizations`(`id`) ON UPDATE no action ON DELETE no action
);
-- statement-break
CREATE UNIQUE INDEX `devices_org_number_uq` ON `devices` (`organization_id`,`number`);
-- statement-break
CREATE UNIQUE INDEX `devices_store_code_uq` ON `devices` (`store_id`,`code`);
-- statement-break
CREATE TABLE `organizations` (
	`id` text PRIMARY KEY NOT NULL,
	`name` text NOT NULL,
	`legal_name` text,
	`tax_id` text,
	`trade_register` text,
	`currency` text DEFAULT 'DZD' NOT NULL,
	`timezone` text DEFAULT 'Africa/Algiers' NOT NULL,
	`locale` text DEFAULT 'fr' NOT NULL,
	`prices_include_tax` integer DEFAULT true NOT NULL,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL
);
-- statement-break
CREATE TABLE `payments` (
	`id` text PRIMARY KEY NOT NULL,
	`organization_id` text NOT NULL,
	`store_id` text NOT NULL,
	`sale_id` text NOT NULL,
	`method` text NOT NULL,
	`amount` integer NOT NULL,
	`tendered` integer NOT NULL,
	`change` integer DEFAULT 0 NOT NULL,
	`created_at` integer NOT NULL,
	FOREIGN KEY (`sale_id`) REFERENCES `sales`(`id`) ON UPDATE no action ON DELETE no action
);
-- statement-break
CREATE INDEX `payments_sale_idx` ON `payments` (`sale_id`);
-- statement-break
CREATE TABLE `products` (
	`id` text PRIMARY KEY NOT NULL,
	`organization_id` text NOT NULL,
	`sku` text NOT NULL,
	`barcode` text,
	`name` text NOT NULL,
	`search_text` text NOT NULL,
	`description` text,
	`category_id` text,
	`brand_id` text,
	`supplier_id` text,
	`purchase_price` integer DEFAULT 0 NOT NULL,
	`selling_price` integer DEFAULT 0 NOT NULL,
	`vat_rate_bp` integer DEFAULT 0 NOT NULL,
	`unit` text DEFAULT 'PCS' NOT NULL,
	`minimum_stock` integer DEFAULT 0 NOT NULL,
	`track_stock` integer DEFAULT true NOT NULL,
	`active` integer DEFAULT true NOT NULL,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL
);
-- statement-break
CREATE INDEX `products_org_category_idx` ON `products` (`organization_id`,`category_id`);
-- statement-break
CREATE INDEX `products_org_search_idx` ON `products` (`organization_id`,`search_text`);
-- statement-break
CREATE UNIQUE INDEX `products_org_barcode_uq` ON `products` (`organization_id`,`barcode`) WHERE `barcode` IS NOT NULL;
-- statement-break
CREATE UNIQUE INDEX `products_org_sku_uq` ON `products` (`organization_id`,`sku`);
-- statement-break
CREATE TABLE `receipt_prints` (
	`id` text PRIMARY KEY NOT NULL,
	`organization_id` text NOT NULL,
	`store_id` text NOT NULL,
	`device_id` text NOT NULL,
	`document_type` text NOT NULL,
	`document_id` text NOT NULL,
	`status` text NOT NULL,
	`is_reprint` integer DEFAULT false NOT NULL,
	`printer_name` text,
	`error` text,
	`user_id` text,
	`created_at` integer NOT NULL
);
-- statement-break
CREATE INDEX `receipt_prints_doc_idx` ON `receipt_prints` (`document_type`,`document_id`);
-- statement-break
CREATE TABLE `register_sessions` (
	`id` text PRIMARY KEY NOT NULL,
	`organization_id` text NOT NULL,
	`store_id` text NOT NULL,
	`device_id` text NOT NULL,
	`status` text NOT NULL,
	`opened_by` text NOT NULL,
	`opened_at` integer NOT NULL,
	`opening_float` integer DEFAULT 0 NOT NULL,
	`closed_by` text,
	`closed_at` integer,
	`expected_cash` integer,
	`counted_cash` integer,
	`difference` integer,
	`note` text
);
-- statement-break
CREATE UNIQUE INDEX `register_sessions_one_open_uq` ON `register_sessions` (`device_id`) WHERE `status` = 'OPEN';
-- statement-break
CREATE TABLE `return_lines` (
	`id` text PRIMARY KEY NOT NULL,
	`organization_id` text NOT NULL,
	`return_id` text NOT NULL,
	`sale_line_id` text NOT NULL,
	`product_id` text NOT NULL,
	`quantity` integer NOT NULL,
	`refund` integer NOT NULL,
	`tax` integer NOT NULL,
	`restocked` integer NOT NULL,
	FOREIGN KEY (`sale_line_id`) REFERENCES `sale_lines`(`id`) ON UPDATE no action ON DELETE no action,
	FOREIGN KEY (`return_id`) REFERENCES `returns`(`id`) ON UPDATE no action ON DELETE no action
);
-- statement-break
CREATE INDEX `return_lines_sale_line_idx` ON `return_lines` (`sale_line_id`);
-- statement-break
CREATE TABLE `returns` (
	`id` text PRIMARY KEY NOT NULL,
	`organization_id` text NOT NULL,
	`store_id` text NOT NULL,
	`device_id` text NOT NULL,
	`sale_id` text NOT NULL,
	`register_session_id` text,
	`user_id` text NOT NULL,
	`return_seq` integer NOT NULL,
	`return_number` text NOT NULL,
	`reason` text NOT NULL,
	`refund_method` text NOT NULL,
	`total_refund` integer NOT NULL,
	`total_tax` integer NOT NULL,
	`created_at` integer NOT NULL,
	FOREIGN KEY (`sale_id`) REFERENCES `sales`(`id`) ON UPDATE no action ON DELETE no action
);
-- statement-break
CREATE UNIQUE INDEX `returns_device_seq_uq` ON `returns` (`device_id`,`return_seq`);
-- statement-break
CREATE INDEX `returns_sale_idx` ON `returns` (`sale_id`);
-- statement-break
CREATE TABLE `sale_lines` (
	`id` text PRIMARY KEY NOT NULL,
	`organization_id` text NOT NULL,
	`sale_id` text NOT NULL,
	`line_no` integer NOT NULL,
	`product_id` text NOT NULL,
	`sku` text NOT NULL,
	`barcode` text,
	`product_name` text NOT NULL,
	`unit` text NOT NULL,
	`quantity` integer NOT NULL,
	`unit_price` integer NOT NULL,
	`unit_cost` integer DEFAULT 0 NOT NULL,
	`vat_rate_bp` integer NOT NULL,
	`discount` integer DEFAULT 0 NOT NULL,
	`tax` integer DEFAULT 0 NOT NULL,
	`total` integer DEFAULT 0 NOT NULL,
	FOREIGN KEY (`sale_id`) REFERENCES `sales`(`id`) ON UPDATE no action ON DELETE no action
);
-- statement-break
CREATE INDEX `sale_lines_sale_idx` ON `sale_lines` (`sale_id`);
-- statement-break
CREATE TABLE `sales` (
	`id` text PRIMARY KEY NOT NULL,
	`organization_id` text NOT NULL,
	`store_id` text NOT NULL,
	`device_id` text NOT NULL,
	`cashier_id` text NOT NULL,
	`register_session_id` text,
	`customer_id` text,
	`receipt_seq` integer NOT NULL,
	`receipt_number` text NOT NULL,
	`status` text DEFAULT 'COMPLETED' NOT NULL,
	`currency` text NOT NULL,
	`prices_include_tax` integer NOT NULL,
	`subtotal` integer DEFAULT 0 NOT NULL,
	`discount` integer DEFAULT 0 NOT NULL,
	`tax` integer DEFAULT 0 NOT NULL,
	`total` integer DEFAULT 0 NOT NULL,
	`paid` integer DEFAULT 0 NOT NULL,
	`change_given` integer DEFAULT 0 NOT NULL,
	`payment_status` text DEFAULT 'PAID' NOT NULL,
	`created_at` integer NOT NULL
);
-- statement-break
CREATE INDEX `sales_store_created_idx` ON `sales` (`organization_id`,`store_id`,`created_at`);
-- statement-break
CREATE UNIQUE INDEX `sales_org_receipt_uq` ON `sales` (`organization_id`,`receipt_number`);
-- statement-break
CREATE UNIQUE INDEX `sales_device_seq_uq` ON `sales` (`device_id`,`receipt_seq`);
-- statement-break
CREATE TABLE `settings` (
	`id` text PRIMARY KEY NOT NULL,
	`organization_id` text NOT NULL,
	`scope` text NOT NULL,
	`scope_id` text NOT NULL,
	`key` text NOT NULL,
	`value` text NOT NULL,
	`updated_at` integer NOT NULL
);
-- statement-break
CREATE UNIQUE INDEX `settings_scope_key_uq` ON `settings` (`scope`,`scope_id`,`key`);
-- statement-break
CREATE TABLE `stock_levels` (
	`organization_id` text NOT NULL,
	`store_id` text NOT NULL,
	`product_id` text NOT NULL,
	`quantity` integer DEFAULT 0 NOT NULL,
	`updated_at` integer NOT NULL,
	PRIMARY KEY(`store_id`, `product_id`)
);
-- statement-break
CREATE TABLE `stock_movements` (
	`id` text PRIMARY KEY NOT NULL,
	`organization_id` text NOT NULL,
	`store_id` text NOT NULL,
	`product_id` text NOT NULL,
	`type` text NOT NULL,
	`quantity` integer NOT NULL,
	`unit_cost` integer,
	`reference_type` text,
	`reference_id` text,
	`note` text,
	`user_id` text,
	`device_id` text,
	`created_at` integer NOT NULL
);
-- statement-break
CREATE INDEX `stock_movements_ref_idx` ON `stock_movements` (`reference_type`,`reference_id`);
-- statement-break
CREATE INDEX `stock_movements_product_idx` ON `stock_movements` (`organization_id`,`store_id`,`product_id`);
-- statement-break
CREATE TABLE `stores` (
	`id` text PRIMARY KEY NOT NULL,
	`organization_id` text NOT NULL,
	`code` text NOT NULL,
	`name` text NOT NULL,
	`address` text,
	`phone` text,
	`allow_negative_stock` integer DEFAULT false NOT NULL,
	`require_open_register` integer DEFAULT true NOT NULL,
	`receipt_header` text,
	`receipt_footer` text,
	`active` integer DEFAULT true NOT NULL,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL,
	FOREIGN KEY (`organization_id`) REFERENCES `organizations`(`id`) ON UPDATE no action ON DELETE no action
);
-- statement-break
CREATE UNIQUE INDEX `stores_org_code_uq` ON `stores` (`organization_id`,`code`);
-- statement-break
CREATE TABLE `suppliers` (
	`id` text PRIMARY KEY NOT NULL,
	`organization_id` text NOT NULL,
	`name` text NOT NULL,
	`company` text,
	`phone` text,
	`email` text,
	`address` text,
	`tax_id` text,
	`active` integer DEFAULT true NOT NULL,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL
);
-- statement-break
CREATE TABLE `sync_conflicts` (
	`id` text PRIMARY KEY NOT NULL,
	`organization_id` text NOT NULL,
	`entity_type` text NOT NULL,
	`entity_id` text NOT NULL,
	`local_value` text NOT NULL,
	`remote_value` text NOT NULL,
	`status` text DEFAULT 'OPEN' NOT NULL,
	`resolution` text,
	`resolved_by` text,
	`resolved_at` integer,
	`created_at` integer NOT NULL
);
-- statement-break
CREATE TABLE `sync_queue` (
	`id` text PRIMARY KEY NOT NULL,
	`event_id` text NOT NULL,
	`organization_id` text NOT NULL,
	`store_id` text,
	`device_id` text NOT NULL,
	`entity_type` text NOT NULL,
	`entity_id` text NOT NULL,
	`operation` text NOT NULL,
	`payload` text NOT NULL,
	`priority` integer NOT NULL,
	`status` text DEFAULT 'PENDING' NOT NULL,
	`attempts` integer DEFAULT 0 NOT NULL,
	`last_attempt_at` integer,
	`next_attempt_at` integer,
	`error` text,
	`created_at` integer NOT NULL,
	`synced_at` integer
);
-- statement-break
CREATE INDEX `sync_queue_pending_idx` ON `sync_queue` (`status`,`priority`,`created_at`);
-- statement-break
CREATE UNIQUE INDEX `sync_queue_event_uq` ON `sync_queue` (`event_id`);
-- statement-break
CREATE TABLE `sync_state` (
	`key` text PRIMARY KEY NOT NULL,
	`value` text NOT NULL,
	`updated_at` integer NOT NULL
);
-- statement-break
CREATE TABLE `user_stores` (
	`organization_id` text NOT NULL,
	`user_id` text NOT NULL,
	`store_id` text NOT NULL,
	PRIMARY KEY(`user_id`, `store_id`),
	FOREIGN KEY (`store_id`) REFERENCES `stores`(`id`) ON UPDATE no action ON DELETE no action,
	FOREIGN KEY (`user_id`) REFERENCES `users`(`id`) ON UPDATE no action ON DELETE no action
);
-- statement-break
CREATE TABLE `users` (
	`id` text PRIMARY KEY NOT NULL,
	`organization_id` text NOT NULL,
	`name` text NOT NULL,
	`email` text NOT NULL,
	`password_hash` text NOT NULL,
	`pin_hash` text,
	`role` text NOT NULL,
	`permission_grants` text DEFAULT '[]' NOT NULL,
	`permission_revokes` text DEFAULT '[]' NOT NULL,
	`active` integer DEFAULT true NOT NULL,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL,
	FOREIGN KEY (`organization_id`) REFERENCES `organizations`(`id`) ON UPDATE no action ON DELETE no action
);
-- statement-break
CREATE UNIQUE INDEX `users_org_email_uq` ON `users` (`organization_id`,`email`);
