CREATE TABLE `sync_changes` (
	`seq` integer PRIMARY KEY AUTOINCREMENT NOT NULL,
	`tbl` text NOT NULL,
	`pk` text NOT NULL,
	`op` text NOT NULL
);
-- statement-break
CREATE INDEX `sync_changes_row_idx` ON `sync_changes` (`tbl`,`pk`);
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_organizations_ins AFTER INSERT ON organizations WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('organizations', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_organizations_upd AFTER UPDATE ON organizations WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('organizations', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_organizations_del AFTER DELETE ON organizations WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('organizations', OLD.id, 'D'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_stores_ins AFTER INSERT ON stores WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('stores', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_stores_upd AFTER UPDATE ON stores WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('stores', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_stores_del AFTER DELETE ON stores WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('stores', OLD.id, 'D'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_devices_ins AFTER INSERT ON devices WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('devices', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_devices_upd AFTER UPDATE ON devices WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('devices', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_devices_del AFTER DELETE ON devices WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('devices', OLD.id, 'D'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_users_ins AFTER INSERT ON users WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('users', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_users_upd AFTER UPDATE ON users WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('users', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_users_del AFTER DELETE ON users WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('users', OLD.id, 'D'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_user_stores_ins AFTER INSERT ON user_stores WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('user_stores', NEW.user_id || '|' || NEW.store_id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_user_stores_upd AFTER UPDATE ON user_stores WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('user_stores', NEW.user_id || '|' || NEW.store_id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_user_stores_del AFTER DELETE ON user_stores WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('user_stores', OLD.user_id || '|' || OLD.store_id, 'D'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_categories_ins AFTER INSERT ON categories WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('categories', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_categories_upd AFTER UPDATE ON categories WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('categories', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_categories_del AFTER DELETE ON categories WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('categories', OLD.id, 'D'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_brands_ins AFTER INSERT ON brands WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('brands', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_brands_upd AFTER UPDATE ON brands WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('brands', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_brands_del AFTER DELETE ON brands WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('brands', OLD.id, 'D'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_suppliers_ins AFTER INSERT ON suppliers WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('suppliers', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_suppliers_upd AFTER UPDATE ON suppliers WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('suppliers', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_suppliers_del AFTER DELETE ON suppliers WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('suppliers', OLD.id, 'D'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_customers_ins AFTER INSERT ON customers WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('customers', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_customers_upd AFTER UPDATE ON customers WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('customers', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_customers_del AFTER DELETE ON customers WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('customers', OLD.id, 'D'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_products_ins AFTER INSERT ON products WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('products', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_products_upd AFTER UPDATE ON products WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('products', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_products_del AFTER DELETE ON products WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('products', OLD.id, 'D'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_settings_ins AFTER INSERT ON settings WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('settings', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_settings_upd AFTER UPDATE ON settings WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('settings', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_settings_del AFTER DELETE ON settings WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('settings', OLD.id, 'D'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_register_sessions_ins AFTER INSERT ON register_sessions WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('register_sessions', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_register_sessions_upd AFTER UPDATE ON register_sessions WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('register_sessions', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_register_sessions_del AFTER DELETE ON register_sessions WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('register_sessions', OLD.id, 'D'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_sales_ins AFTER INSERT ON sales WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('sales', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_sales_upd AFTER UPDATE ON sales WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('sales', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_sales_del AFTER DELETE ON sales WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('sales', OLD.id, 'D'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_sale_lines_ins AFTER INSERT ON sale_lines WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('sale_lines', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_sale_lines_upd AFTER UPDATE ON sale_lines WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('sale_lines', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_sale_lines_del AFTER DELETE ON sale_lines WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('sale_lines', OLD.id, 'D'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_payments_ins AFTER INSERT ON payments WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('payments', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_payments_upd AFTER UPDATE ON payments WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('payments', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_payments_del AFTER DELETE ON payments WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('payments', OLD.id, 'D'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_returns_ins AFTER INSERT ON returns WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('returns', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_returns_upd AFTER UPDATE ON returns WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('returns', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_returns_del AFTER DELETE ON returns WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('returns', OLD.id, 'D'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_return_lines_ins AFTER INSERT ON return_lines WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('return_lines', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_return_lines_upd AFTER UPDATE ON return_lines WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('return_lines', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_return_lines_del AFTER DELETE ON return_lines WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('return_lines', OLD.id, 'D'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_cash_movements_ins AFTER INSERT ON cash_movements WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('cash_movements', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_cash_movements_upd AFTER UPDATE ON cash_movements WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('cash_movements', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_cash_movements_del AFTER DELETE ON cash_movements WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('cash_movements', OLD.id, 'D'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_receipt_prints_ins AFTER INSERT ON receipt_prints WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('receipt_prints', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_receipt_prints_upd AFTER UPDATE ON receipt_prints WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('receipt_prints', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_receipt_prints_del AFTER DELETE ON receipt_prints WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('receipt_prints', OLD.id, 'D'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_purchases_ins AFTER INSERT ON purchases WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('purchases', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_purchases_upd AFTER UPDATE ON purchases WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('purchases', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_purchases_del AFTER DELETE ON purchases WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('purchases', OLD.id, 'D'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_purchase_lines_ins AFTER INSERT ON purchase_lines WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('purchase_lines', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_purchase_lines_upd AFTER UPDATE ON purchase_lines WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('purchase_lines', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_purchase_lines_del AFTER DELETE ON purchase_lines WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('purchase_lines', OLD.id, 'D'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_supplier_payments_ins AFTER INSERT ON supplier_payments WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('supplier_payments', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_supplier_payments_upd AFTER UPDATE ON supplier_payments WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('supplier_payments', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_supplier_payments_del AFTER DELETE ON supplier_payments WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('supplier_payments', OLD.id, 'D'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_customer_payments_ins AFTER INSERT ON customer_payments WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('customer_payments', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_customer_payments_upd AFTER UPDATE ON customer_payments WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('customer_payments', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_customer_payments_del AFTER DELETE ON customer_payments WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('customer_payments', OLD.id, 'D'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_stock_transfers_ins AFTER INSERT ON stock_transfers WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('stock_transfers', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_stock_transfers_upd AFTER UPDATE ON stock_transfers WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('stock_transfers', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_stock_transfers_del AFTER DELETE ON stock_transfers WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('stock_transfers', OLD.id, 'D'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_transfer_lines_ins AFTER INSERT ON transfer_lines WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('transfer_lines', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_transfer_lines_upd AFTER UPDATE ON transfer_lines WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('transfer_lines', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_transfer_lines_del AFTER DELETE ON transfer_lines WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('transfer_lines', OLD.id, 'D'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_stock_movements_ins AFTER INSERT ON stock_movements WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('stock_movements', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_stock_movements_upd AFTER UPDATE ON stock_movements WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('stock_movements', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_stock_movements_del AFTER DELETE ON stock_movements WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('stock_movements', OLD.id, 'D'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_stock_levels_ins AFTER INSERT ON stock_levels WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('stock_levels', NEW.store_id || '|' || NEW.product_id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_stock_levels_upd AFTER UPDATE ON stock_levels WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('stock_levels', NEW.store_id || '|' || NEW.product_id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_stock_levels_del AFTER DELETE ON stock_levels WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('stock_levels', OLD.store_id || '|' || OLD.product_id, 'D'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_audit_logs_ins AFTER INSERT ON audit_logs WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('audit_logs', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_audit_logs_upd AFTER UPDATE ON audit_logs WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('audit_logs', NEW.id, 'U'); END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS sync_audit_logs_del AFTER DELETE ON audit_logs WHEN EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT INTO sync_changes (tbl, pk, op) VALUES ('audit_logs', OLD.id, 'D'); END;
