// A product created or edited: name, barcode (with an in-store code proposed by the host), SKU,
// prices read by the host's money rule, VAT, unit, category, minimum stock and, for a new
// product, its opening stock. Enter saves; a refusal shows beside the field it is about (the
// duplicate SKU or barcode named) and in the dialog's banner.
import { useState, type FormEvent } from 'react';
import { useSignedIn } from '../../app/appState';
import { call, isDomainError } from '../../bridge/client';
import type { Category, ProductWithStock } from '../../bridge/operations.generated';
import { Alert } from '../../components/Alert';
import { Button } from '../../components/Button';
import { Field } from '../../components/Field';
import { Input } from '../../components/Input';
import { Modal } from '../../components/Modal';
import { parseMoneyText, useParsedMoney } from '../../components/MoneyInput';
import { Select } from '../../components/Select';
import { DecimalField } from '../../kit/DecimalField';
import { refuse, useAction } from '../../kit/useAction';
import { categoryLabel } from './categories';
import { moneyFieldText, typedNumber, typedQty, unitsText } from './productText';

type FormField = 'name' | 'barcode' | 'sku' | 'purchasePrice' | 'sellingPrice' | 'vatRate';

// Which field a refusal of the host is about.
function fieldOf(error: unknown): FormField | null {
  if (!isDomainError(error)) return null;
  const details = error.details as { field?: string } | null | undefined;
  if (error.code === 'DUPLICATE') return details?.field === 'barcode' ? 'barcode' : 'sku';
  if (error.code !== 'VALIDATION') return null;
  if (error.message.startsWith('Product name')) return 'name';
  if (error.message.startsWith('purchasePrice')) return 'purchasePrice';
  if (error.message.startsWith('sellingPrice')) return 'sellingPrice';
  if (error.message.startsWith('vatRateBp') || error.message.startsWith('VAT')) return 'vatRate';
  return null;
}

export function ProductFormDialog({
  product,
  barcode: prefilled,
  categories,
  onSaved,
  onClose,
}: {
  product: ProductWithStock | null;
  barcode?: string;
  categories: readonly Category[];
  onSaved(): void;
  onClose(): void;
}) {
  const { t, store } = useSignedIn();
  const currency = store.organization.currency;
  const [name, setName] = useState(product?.name ?? '');
  const [barcode, setBarcode] = useState(product ? (product.barcode ?? '') : (prefilled ?? ''));
  const [sku, setSku] = useState(product?.sku ?? '');
  const [purchase, setPurchase] = useState(
    product ? moneyFieldText(product.purchasePrice, currency) : '',
  );
  const [selling, setSelling] = useState(
    product ? moneyFieldText(product.sellingPrice, currency) : '',
  );
  const [vat, setVat] = useState(product ? String(product.vatRateBp / 100) : '19');
  const [unit, setUnit] = useState(product?.unit ?? 'PCS');
  const [categoryId, setCategoryId] = useState(product?.categoryId ?? '');
  const [minimum, setMinimum] = useState(product ? unitsText(product.minimumStock) : '0');
  const [initial, setInitial] = useState('0');
  const purchaseReading = useParsedMoney(purchase);
  const sellingReading = useParsedMoney(selling);

  const save = useAction(async () => {
    const purchasePrice = await parseMoneyText(purchase.trim() === '' ? '0' : purchase, currency);
    const sellingPrice = await parseMoneyText(selling, currency);
    const vatPercent = typedNumber(vat);
    if (purchasePrice === null || sellingPrice === null || !Number.isFinite(vatPercent)) {
      refuse('price');
    }
    const fields = {
      name,
      sku: sku.trim() === '' ? undefined : sku.trim(),
      barcode: barcode.trim() === '' ? null : barcode.trim(),
      categoryId: categoryId === '' ? null : categoryId,
      purchasePrice,
      sellingPrice,
      vatRateBp: Math.round(vatPercent * 100),
      unit,
      minimumStock: typedQty(minimum),
    };
    if (product) await call('products/update', { productId: product.id, patch: fields });
    else await call('products/create', { ...fields, initialStock: typedQty(initial) });
    onSaved();
  });
  const propose = useAction(async () => setBarcode(await call('products/nextInternalBarcode', {})));
  const archive = useAction(async () => {
    if (!product) return;
    await call('products/setActive', { productId: product.id, active: !product.active });
    onSaved();
  });

  const refused = fieldOf(save.error);
  const errorFor = (field: FormField) => (refused === field ? save.failure : undefined);
  const ready = name.trim() !== '' && selling.trim() !== '' && !save.busy;

  const submit = (event?: FormEvent) => {
    event?.preventDefault();
    if (ready) void save.run();
  };

  return (
    <Modal
      title={product ? product.name : t('newProduct')}
      onClose={onClose}
      locked={save.busy}
      footer={
        <>
          {product && (
            <Button
              variant="danger"
              className="dialog-foot__start"
              onClick={() => void archive.run()}
              disabled={archive.busy}
            >
              {product.active ? t('archive') : t('restore')}
            </Button>
          )}
          <Button onClick={onClose} disabled={save.busy}>
            {t('cancel')}
          </Button>
          <Button
            variant="primary"
            type="submit"
            form="product-form"
            disabled={!ready}
            data-testid="product-save"
          >
            {t('save')}
          </Button>
        </>
      }
    >
      <form id="product-form" className="product-form" onSubmit={submit} noValidate>
        {(save.failure || archive.failure || propose.failure) && (
          <Alert>{save.failure ?? archive.failure ?? propose.failure}</Alert>
        )}
        <Field label={t('name')} required error={errorFor('name')}>
          {(control) => (
            <Input
              {...control}
              name="name"
              data-autofocus
              value={name}
              onChange={(e) => setName(e.target.value)}
            />
          )}
        </Field>
        <div className="product-form__row">
          <Field label={t('barcode')} error={errorFor('barcode')}>
            {(control) => (
              <Input
                {...control}
                kind="code"
                name="barcode"
                value={barcode}
                onChange={(e) => setBarcode(e.target.value)}
              />
            )}
          </Field>
          <Button
            className="product-form__generate"
            onClick={() => void propose.run()}
            disabled={propose.busy}
          >
            {t('generateBarcode')}
          </Button>
        </div>
        <Field label={`${t('sku')} (${t('optional')})`} error={errorFor('sku')}>
          {(control) => (
            <Input
              {...control}
              kind="code"
              name="sku"
              placeholder="auto"
              value={sku}
              onChange={(e) => setSku(e.target.value)}
            />
          )}
        </Field>
        <div className="product-form__grid">
          <DecimalField
            label={t('purchasePrice')}
            name="purchasePrice"
            placeholder="0,00"
            value={purchase}
            onChange={setPurchase}
            reading={purchaseReading.amount}
            error={errorFor('purchasePrice') ?? undefined}
          />
          <DecimalField
            label={t('sellingPrice')}
            required
            name="sellingPrice"
            placeholder="0,00"
            value={selling}
            onChange={setSelling}
            reading={sellingReading.amount}
            error={errorFor('sellingPrice') ?? undefined}
          />
          <Field label={t('vatRate')} error={errorFor('vatRate')}>
            {(control) => (
              <Select
                {...control}
                name="vatRate"
                value={vat}
                onChange={(e) => setVat(e.target.value)}
              >
                {['0', '9', '19', ...(['0', '9', '19'].includes(vat) ? [] : [vat])].map((v) => (
                  <option key={v} value={v}>
                    {v} %
                  </option>
                ))}
              </Select>
            )}
          </Field>
          <Field label={t('unit')}>
            {(control) => (
              <Select
                {...control}
                name="unit"
                value={unit}
                onChange={(e) => setUnit(e.target.value)}
              >
                <option value="PCS">pcs</option>
                <option value="KG">kg</option>
                <option value="L">L</option>
                <option value="M">m</option>
              </Select>
            )}
          </Field>
          <Field label={t('category')}>
            {(control) => (
              <Select
                {...control}
                name="category"
                value={categoryId}
                onChange={(e) => setCategoryId(e.target.value)}
              >
                <option value="">—</option>
                {categories.map((c) => (
                  <option key={c.id} value={c.id}>
                    {categoryLabel(c, categories)}
                  </option>
                ))}
              </Select>
            )}
          </Field>
          <DecimalField
            label={t('minimumStock')}
            name="minimumStock"
            value={minimum}
            onChange={setMinimum}
          />
          {!product && (
            <DecimalField
              label={t('initialStock')}
              name="initialStock"
              value={initial}
              onChange={setInitial}
            />
          )}
        </div>
      </form>
    </Modal>
  );
}
