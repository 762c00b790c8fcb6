// The products page: the catalogue searched as typed and scrolled to its end, the items and
// families views, and every catalogue action (product form, stock, stock card, labels, models,
// import, export). "/products/?new=<code>" opens the new-product form with that barcode for a
// user who manages products (the till sends a scanned code that matched nothing).
import { useCallback, useEffect, useMemo, useState } from 'react';
import { useSignedIn } from '../../app/appState';
import { fileDate, saveFile, saveWorkbook } from '../../app/hostFiles';
import { call } from '../../bridge/client';
import type { Category, ProductWithStock } from '../../bridge/operations.generated';
import { Alert } from '../../components/Alert';
import { Button } from '../../components/Button';
import { Checkbox } from '../../components/Checkbox';
import { Input } from '../../components/Input';
import { LabelBatchDialog, labelLineOf, type LabelLine } from '../../components/LabelBatchDialog';
import { Page } from '../../components/Page';
import { SavedFileNotice } from '../../components/SavedFileNotice';
import { Select } from '../../components/Select';
import { useAction } from '../../kit/useAction';
import { categoryLabel } from './categories';
import { FamiliesView } from './FamiliesView';
import { ImportDialog } from './ImportDialog';
import { NewCategoryDialog } from './NewCategoryDialog';
import { NewFamilyDialog } from './NewFamilyDialog';
import { ProductFormDialog } from './ProductFormDialog';
import { ProductTable, type RowAction } from './ProductTable';
import { StockAdjustDialog, StockCardDialog } from './StockDialogs';
import { useProductPages } from './useProductPages';
import './ProductsScreen.css';

type Dialog =
  | { kind: 'form'; product: ProductWithStock | null; barcode?: string }
  | { kind: 'stock'; product: ProductWithStock }
  | { kind: 'card'; productId: string }
  | { kind: 'labels'; lines: LabelLine[]; title?: string }
  | { kind: 'family' }
  | { kind: 'category' }
  | { kind: 'import' };

function prefilledCode(): string | null {
  return new URLSearchParams(window.location.search).get('new');
}

export function ProductsScreen() {
  const { t, can, locale } = useSignedIn();
  const [term, setTerm] = useState('');
  const [categoryId, setCategoryId] = useState('');
  const [view, setView] = useState<'items' | 'families'>('items');
  const [archived, setArchived] = useState(false);
  const [categories, setCategories] = useState<Category[]>([]);
  const [dialog, setDialog] = useState<Dialog | null>(() => {
    const code = prefilledCode();
    return code !== null && can('product.manage')
      ? { kind: 'form', product: null, barcode: code }
      : null;
  });
  const [reload, setReload] = useState(0);
  const [saved, setSaved] = useState<string | null>(null);

  const loadCategories = useCallback(() => {
    void call('products/listCategories', {}).then(setCategories, () => setCategories([]));
  }, []);
  useEffect(loadCategories, [loadCategories]);
  // The code was used: a reload of the page does not open the form again.
  useEffect(() => {
    if (prefilledCode() !== null) window.history.replaceState(null, '', '/products/');
  }, []);

  const filter = useMemo(
    () => ({ term, categoryId: categoryId || null, includeArchived: archived }),
    [term, categoryId, archived],
  );
  const pages = useProductPages(filter, reload);
  const names = useMemo(() => new Map(categories.map((c) => [c.id, c.name])), [categories]);
  const categoryName = useCallback((id: string | null) => (id && names.get(id)) || '—', [names]);

  const onAction = useCallback(
    (action: RowAction, product: ProductWithStock) => {
      if (action === 'edit') setDialog({ kind: 'form', product });
      else if (action === 'stock') setDialog({ kind: 'stock', product });
      else if (action === 'card') setDialog({ kind: 'card', productId: product.id });
      else
        setDialog({
          kind: 'labels',
          lines: [labelLineOf(product)],
          title: `${t('printLabels')} · ${product.name}`,
        });
    },
    [t],
  );

  const close = () => setDialog(null);
  const closeAndReload = () => {
    setDialog(null);
    setReload((n) => n + 1);
  };

  const exportXlsx = useAction(async () => {
    const workbook = await call('exports/productsXlsx', { language: locale });
    setSaved(await saveWorkbook(`produits-${fileDate()}.xlsx`, workbook));
  });
  const exportCsv = useAction(async () => {
    const text = await call('productImport/exportCsv', {});
    const path = await saveFile(`produits-${fileDate()}.csv`, text);
    setSaved(path);
  });

  return (
    <Page
      title={t('products')}
      actions={
        <>
          <Button size="sm" onClick={() => setDialog({ kind: 'labels', lines: [] })}>
            {t('labelsBatch')}
          </Button>
          {can('product.manage') && (
            <Button size="sm" onClick={() => setDialog({ kind: 'import' })}>
              {t('importFile')}
            </Button>
          )}
          {can('data.export') && (
            <Button size="sm" onClick={() => void exportXlsx.run()} disabled={exportXlsx.busy}>
              {t('exportExcel')}
            </Button>
          )}
          {can('data.export') && (
            <Button size="sm" onClick={() => void exportCsv.run()} disabled={exportCsv.busy}>
              {t('exportCsv')}
            </Button>
          )}
          {can('product.manage') && (
            <Button size="sm" onClick={() => setDialog({ kind: 'category' })}>
              + {t('catalogueNewCategory')}
            </Button>
          )}
          {can('product.manage') && (
            <Button size="sm" onClick={() => setDialog({ kind: 'family' })}>
              + {t('newFamily')}
            </Button>
          )}
          {can('product.manage') && (
            <Button
              size="sm"
              variant="primary"
              onClick={() => setDialog({ kind: 'form', product: null })}
              data-testid="new-product"
            >
              + {t('newProduct')}
            </Button>
          )}
        </>
      }
      toolbar={
        <div className="products-toolbar">
          <Input
            type="search"
            autoFocus
            aria-label={t('search')}
            placeholder={t('search')}
            value={term}
            data-testid="products-search"
            onChange={(e) => setTerm(e.target.value)}
          />
          <Select
            aria-label={t('category')}
            value={categoryId}
            onChange={(e) => setCategoryId(e.target.value)}
          >
            <option value="">{t('category')}</option>
            {categories.map((c) => (
              <option key={c.id} value={c.id}>
                {categoryLabel(c, categories)}
              </option>
            ))}
          </Select>
          <div className="products-toolbar__switch" role="group">
            <Button
              size="sm"
              variant={view === 'items' ? 'primary' : 'outline'}
              aria-pressed={view === 'items'}
              onClick={() => setView('items')}
            >
              {t('viewProducts')}
            </Button>
            <Button
              size="sm"
              variant={view === 'families' ? 'primary' : 'outline'}
              aria-pressed={view === 'families'}
              onClick={() => setView('families')}
            >
              {t('viewFamilies')}
            </Button>
          </div>
          {view === 'items' && (
            <Checkbox checked={archived} onChange={setArchived}>
              {t('showArchived')}
            </Checkbox>
          )}
        </div>
      }
    >
      {(exportXlsx.failure || exportCsv.failure) && (
        <Alert>{exportXlsx.failure ?? exportCsv.failure}</Alert>
      )}
      {saved && <SavedFileNotice key={saved} path={saved} />}
      {view === 'items' ? (
        <ProductTable
          rows={pages.rows}
          categoryName={categoryName}
          onAction={onAction}
          onNearEnd={pages.more}
          empty={pages.loading ? t('loading') : t('noItems')}
          answered={pages.loading ? null : term}
        />
      ) : (
        <FamiliesView
          query={term}
          categoryId={categoryId}
          reload={reload}
          onLabels={(lines, title) => setDialog({ kind: 'labels', lines, title })}
        />
      )}
      {dialog?.kind === 'form' && (
        <ProductFormDialog
          product={dialog.product}
          barcode={dialog.barcode}
          categories={categories}
          onSaved={closeAndReload}
          onClose={close}
        />
      )}
      {dialog?.kind === 'stock' && (
        <StockAdjustDialog product={dialog.product} onSaved={closeAndReload} onClose={close} />
      )}
      {dialog?.kind === 'card' && <StockCardDialog productId={dialog.productId} onClose={close} />}
      {dialog?.kind === 'labels' && (
        <LabelBatchDialog initial={dialog.lines} title={dialog.title} onClose={close} />
      )}
      {dialog?.kind === 'family' && (
        <NewFamilyDialog
          categories={categories}
          onClose={close}
          onCreated={() => {
            setDialog(null);
            setView('families');
            setReload((n) => n + 1);
          }}
        />
      )}
      {dialog?.kind === 'category' && (
        <NewCategoryDialog
          categories={categories}
          onClose={close}
          onCreated={() => {
            setDialog(null);
            loadCategories();
          }}
        />
      )}
      {dialog?.kind === 'import' && (
        <ImportDialog
          onClose={() => {
            setDialog(null);
            setReload((n) => n + 1);
            loadCategories();
          }}
        />
      )}
    </Page>
  );
}
