// A new model: name, category, VAT, prices, sizes (with presets) and colours, the opening stock
// of each size × colour, and whether barcodes are generated. The host makes the grid.
import { useState, type FormEvent } from 'react';
import { useSignedIn } from '../../app/appState';
import { call } from '../../bridge/client';
import type { Category } from '../../bridge/operations.generated';
import { Alert } from '../../components/Alert';
import { Button } from '../../components/Button';
import { Checkbox } from '../../components/Checkbox';
import { Field } from '../../components/Field';
import { Input } from '../../components/Input';
import { Modal } from '../../components/Modal';
import { parseMoneyText, useParsedMoney } from '../../components/MoneyInput';
import { Select } from '../../components/Select';
import { DecimalField } from '../../kit/DecimalField';
import { refuse, useAction } from '../../kit/useAction';
import { categoryLabel } from './categories';
import { ListField } from './FamiliesView';
import { splitList, typedQty } from './productText';

const PRESETS: readonly (readonly [string, readonly string[]])[] = [
  ['Bébé 0-24 mois', ['0-3 mois', '3-6 mois', '6-12 mois', '12-18 mois', '18-24 mois']],
  ['Enfant 2-12 ans', ['2 ans', '4 ans', '6 ans', '8 ans', '10 ans', '12 ans']],
  ['Ado 12-16 ans', ['12 ans', '14 ans', '16 ans']],
  ['Pointures 20-34', ['P20', 'P22', 'P24', 'P26', 'P28', 'P30', 'P32', 'P34']],
  ['S → XL', ['S', 'M', 'L', 'XL']],
];

const keyOf = (size: string | null, color: string | null) => `${size ?? ''}|${color ?? ''}`;

export function NewFamilyDialog({
  categories,
  onCreated,
  onClose,
}: {
  categories: readonly Category[];
  onCreated(): void;
  onClose(): void;
}) {
  const { t, store } = useSignedIn();
  const currency = store.organization.currency;
  const [name, setName] = useState('');
  const [categoryId, setCategoryId] = useState('');
  const [vat, setVat] = useState('19');
  const [purchase, setPurchase] = useState('0');
  const [selling, setSelling] = useState('0');
  const [sizesText, setSizesText] = useState('');
  const [colorsText, setColorsText] = useState('');
  const [stock, setStock] = useState<Record<string, string>>({});
  const [barcodes, setBarcodes] = useState(true);
  const purchaseReading = useParsedMoney(purchase);
  const sellingReading = useParsedMoney(selling);
  const sizes = splitList(sizesText);
  const colors = splitList(colorsText);
  const count = Math.max(1, sizes.length) * Math.max(1, colors.length);
  const rows: (string | null)[] = sizes.length > 0 ? sizes : [null];
  const cols: (string | null)[] = colors.length > 0 ? colors : [null];

  const create = useAction(async () => {
    const purchasePrice = await parseMoneyText(purchase.trim() || '0', currency);
    const sellingPrice = await parseMoneyText(selling.trim() || '0', currency);
    if (purchasePrice === null || sellingPrice === null) refuse('price');
    const initialStock: Record<string, number> = {};
    for (const [key, text] of Object.entries(stock)) initialStock[key] = typedQty(text);
    await call('families/create', {
      name,
      categoryId: categoryId || null,
      purchasePrice,
      sellingPrice,
      vatRateBp: Number(vat) * 100,
      sizes,
      colors,
      generateBarcodes: barcodes,
      initialStock,
    });
    onCreated();
  });
  const ready = name.trim() !== '' && (sizes.length > 0 || colors.length > 0) && !create.busy;
  const submit = (e?: FormEvent) => {
    e?.preventDefault();
    if (ready) void create.run();
  };

  return (
    <Modal
      title={t('newFamily')}
      onClose={onClose}
      locked={create.busy}
      footer={
        <>
          <Button onClick={onClose} disabled={create.busy}>
            {t('cancel')}
          </Button>
          <Button
            variant="primary"
            type="submit"
            form="new-family"
            disabled={!ready}
            data-testid="family-create"
          >
            {t('create')} · {count} {t('variants')}
          </Button>
        </>
      }
    >
      <form id="new-family" className="product-form" onSubmit={submit}>
        {create.failure && <Alert>{create.failure}</Alert>}
        <Field label={t('name')} required>
          {(control) => (
            <Input
              {...control}
              name="familyName"
              data-autofocus
              placeholder="Robe de fête"
              value={name}
              onChange={(e) => setName(e.target.value)}
            />
          )}
        </Field>
        <div className="product-form__grid">
          <Field label={t('category')}>
            {(control) => (
              <Select
                {...control}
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
          <Field label={t('vat')}>
            {(control) => (
              <Select {...control} value={vat} onChange={(e) => setVat(e.target.value)}>
                {['19', '9', '0'].map((v) => (
                  <option key={v} value={v}>
                    {v} %
                  </option>
                ))}
              </Select>
            )}
          </Field>
          <DecimalField
            label={t('purchasePrice')}
            value={purchase}
            onChange={setPurchase}
            reading={purchaseReading.amount}
          />
          <DecimalField
            label={t('sellingPrice')}
            name="familySellingPrice"
            value={selling}
            onChange={setSelling}
            reading={sellingReading.amount}
          />
        </div>
        <ListField
          label={t('sizes')}
          hint={t('sizesHint')}
          placeholder="2 ans, 4 ans, 6 ans"
          value={sizesText}
          onChange={setSizesText}
        />
        <div className="family-presets">
          {PRESETS.map(([label, list]) => (
            <Button
              key={label}
              size="sm"
              variant="ghost"
              onClick={() => setSizesText(list.join(', '))}
            >
              {label}
            </Button>
          ))}
        </div>
        <ListField
          label={t('colors')}
          hint={t('colorsHint')}
          placeholder="Rose, Blanc"
          value={colorsText}
          onChange={setColorsText}
        />
        {(sizes.length > 0 || colors.length > 0) && count <= 400 && (
          <fieldset className="family-stock">
            <legend>{t('initialStockGrid')}</legend>
            <table className="family-grid">
              <thead>
                <tr>
                  <th />
                  {cols.map((c) => (
                    <th key={c ?? ''}>{c}</th>
                  ))}
                </tr>
              </thead>
              <tbody>
                {rows.map((s) => (
                  <tr key={s ?? ''}>
                    <th scope="row">{s}</th>
                    {cols.map((c) => {
                      const key = keyOf(s, c);
                      return (
                        <td key={key}>
                          <input
                            className="input family-stock__cell"
                            inputMode="decimal"
                            aria-label={`${t('initialStock')} ${[s, c].filter(Boolean).join(' · ')}`}
                            value={stock[key] ?? ''}
                            onChange={(e) => {
                              const text = e.target.value.replace(/[^\d.,]/g, '');
                              setStock((m) => ({ ...m, [key]: text }));
                            }}
                          />
                        </td>
                      );
                    })}
                  </tr>
                ))}
              </tbody>
            </table>
          </fieldset>
        )}
        <Checkbox checked={barcodes} onChange={setBarcodes}>
          {t('generateBarcodes')}
        </Checkbox>
      </form>
    </Modal>
  );
}
