CREATE TRIGGER IF NOT EXISTS stamp_organizations_upd AFTER UPDATE ON organizations WHEN NEW.updated_at <= OLD.updated_at AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN UPDATE organizations SET updated_at = OLD.updated_at + 1 WHERE id = NEW.id; END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS stamp_stores_upd AFTER UPDATE ON stores WHEN NEW.updated_at <= OLD.updated_at AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN UPDATE stores SET updated_at = OLD.updated_at + 1 WHERE id = NEW.id; END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS stamp_devices_upd AFTER UPDATE ON devices WHEN NEW.updated_at <= OLD.updated_at AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN UPDATE devices SET updated_at = OLD.updated_at + 1 WHERE id = NEW.id; END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS stamp_users_upd AFTER UPDATE ON users WHEN NEW.updated_at <= OLD.updated_at AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN UPDATE users SET updated_at = OLD.updated_at + 1 WHERE id = NEW.id; END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS stamp_categories_upd AFTER UPDATE ON categories WHEN NEW.updated_at <= OLD.updated_at AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN UPDATE categories SET updated_at = OLD.updated_at + 1 WHERE id = NEW.id; END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS stamp_brands_upd AFTER UPDATE ON brands WHEN NEW.updated_at <= OLD.updated_at AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN UPDATE brands SET updated_at = OLD.updated_at + 1 WHERE id = NEW.id; END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS stamp_suppliers_upd AFTER UPDATE ON suppliers WHEN NEW.updated_at <= OLD.updated_at AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN UPDATE suppliers SET updated_at = OLD.updated_at + 1 WHERE id = NEW.id; END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS stamp_customers_upd AFTER UPDATE ON customers WHEN NEW.updated_at <= OLD.updated_at AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN UPDATE customers SET updated_at = OLD.updated_at + 1 WHERE id = NEW.id; END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS stamp_product_families_upd AFTER UPDATE ON product_families WHEN NEW.updated_at <= OLD.updated_at AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN UPDATE product_families SET updated_at = OLD.updated_at + 1 WHERE id = NEW.id; END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS stamp_products_upd AFTER UPDATE ON products WHEN NEW.updated_at <= OLD.updated_at AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN UPDATE products SET updated_at = OLD.updated_at + 1 WHERE id = NEW.id; END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS stamp_promotions_upd AFTER UPDATE ON promotions WHEN NEW.updated_at <= OLD.updated_at AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN UPDATE promotions SET updated_at = OLD.updated_at + 1 WHERE id = NEW.id; END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS stamp_settings_upd AFTER UPDATE ON settings WHEN NEW.updated_at <= OLD.updated_at AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN UPDATE settings SET updated_at = OLD.updated_at + 1 WHERE id = NEW.id; END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS stamp_stock_counts_upd AFTER UPDATE ON stock_counts WHEN NEW.updated_at <= OLD.updated_at AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN UPDATE stock_counts SET updated_at = OLD.updated_at + 1 WHERE id = NEW.id; END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS stamp_purchases_upd AFTER UPDATE ON purchases WHEN NEW.updated_at <= OLD.updated_at AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN UPDATE purchases SET updated_at = OLD.updated_at + 1 WHERE id = NEW.id; END;
-- statement-break
CREATE TRIGGER IF NOT EXISTS stamp_stock_transfers_upd AFTER UPDATE ON stock_transfers WHEN NEW.updated_at <= OLD.updated_at AND NOT EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN UPDATE stock_transfers SET updated_at = OLD.updated_at + 1 WHERE id = NEW.id; END;
