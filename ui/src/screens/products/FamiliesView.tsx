// The models in sizes and colours: one card per family with its grid (a row per size, a column
// per colour, each cell the variant's stock), and its actions: more sizes or colours, one
// selling price for every variant, labels for the whole family.
import { useEffect, useState, type FormEvent } from 'react';
import { useSignedIn } from '../../app/appState';
import { call } from '../../bridge/client';
import type { FamilyWithGrid, VariantSummary } from '../../bridge/operations.generated';
import { Alert } from '../../components/Alert';
import { Badge } from '../../components/Badge';
import { Button } from '../../components/Button';
import { DialogActions } from '../../components/DialogActions';
import { EmptyState } from '../../components/EmptyState';
import type { LabelLine } from '../../components/LabelBatchDialog';
import { Modal } from '../../components/Modal';
import { useParsedMoney } from '../../components/MoneyInput';
import { formatQty } from '../../i18n/format';
import { INTL_LOCALE } from '../../i18n/languages';
import { DecimalField } from '../../kit/DecimalField';
import { useAction } from '../../kit/useAction';
import { moneyFieldText, splitList } from './productText';

function cellOf(f: FamilyWithGrid, size: string | null, color: string | null) {
  return f.variants.find((v) => (v.size ?? null) === size && (v.color ?? null) === color);
}

function tone(v: VariantSummary): string {
  if (v.stock <= 0) return 'danger';
  if (v.stock < 3000) return 'warn';
  return 'ok';
}

export function FamiliesView({
  query,
  categoryId,
  reload,
  onLabels,
}: {
  query: string;
  categoryId: string;
  reload: number;
  onLabels(lines: LabelLine[], title: string): void;
}) {
  const { t, money, locale, errorText, can } = useSignedIn();
  const [families, setFamilies] = useState<FamilyWithGrid[] | null>(null);
  const [failure, setFailure] = useState<unknown>(null);
  const [own, setOwn] = useState(0);
  const [dialog, setDialog] = useState<{
    kind: 'variants' | 'price';
    family: FamilyWithGrid;
  } | null>(null);

  useEffect(() => {
    let live = true;
    call('families/list', { query, categoryId: categoryId || null }).then(
      (found) => live && (setFamilies(found), setFailure(null)),
      (error: unknown) => live && setFailure(error),
    );
    return () => {
      live = false;
    };
  }, [query, categoryId, reload, own]);

  if (failure) return <Alert>{errorText(failure)}</Alert>;
  if (!families) return <p>{t('loading')}</p>;
  if (families.length === 0) return <EmptyState>{t('noFamilies')}</EmptyState>;
  const manage = can('product.manage');
  const intl = INTL_LOCALE[locale];

  return (
    <div className="families" data-testid="families">
      {families.map((f) => {
        const sizes: (string | null)[] = f.sizes.length > 0 ? f.sizes : [null];
        const colors: (string | null)[] = f.colors.length > 0 ? f.colors : [null];
        return (
          <section key={f.id} className="family-card" aria-label={f.name}>
            <header className="family-card__head">
              <h2>{f.name}</h2>
              <Badge>
                {f.variants.length} {t('variants')}
              </Badge>
              {f.variants[0] && <strong>{money(f.variants[0].sellingPrice)}</strong>}
            </header>
            <table className="family-grid">
              {f.colors.length > 0 && (
                <thead>
                  <tr>
                    <th />
                    {colors.map((c) => (
                      <th key={c ?? ''}>{c}</th>
                    ))}
                  </tr>
                </thead>
              )}
              <tbody>
                {sizes.map((s) => (
                  <tr key={s ?? ''}>
                    <th scope="row">{s}</th>
                    {colors.map((c) => {
                      const v = cellOf(f, s, c);
                      return (
                        <td
                          key={c ?? ''}
                          title={v?.sku}
                          className={
                            v
                              ? `family-grid__cell tone-${tone(v)}${v.active ? '' : ' is-archived'}`
                              : ''
                          }
                        >
                          {v && <bdi>{formatQty(v.stock, intl)}</bdi>}
                        </td>
                      );
                    })}
                  </tr>
                ))}
              </tbody>
            </table>
            <div className="family-card__actions">
              {manage && (
                <Button size="sm" onClick={() => setDialog({ kind: 'variants', family: f })}>
                  + {t('sizes')} / {t('colors')}
                </Button>
              )}
              {manage && (
                <Button size="sm" onClick={() => setDialog({ kind: 'price', family: f })}>
                  {t('sellingPrice')}
                </Button>
              )}
              <Button
                size="sm"
                onClick={() =>
                  onLabels(
                    f.variants.map((v) => ({
                      productId: v.productId,
                      name: `${f.name} – ${[v.size, v.color].filter(Boolean).join(' · ')}`,
                      barcode: v.barcode ?? null,
                      sku: v.sku,
                      sellingPrice: v.sellingPrice,
                      copies: Math.max(0, Math.round(v.stock / 1000)),
                    })),
                    `${t('printLabels')} · ${f.name}`,
                  )
                }
              >
                {t('printLabels')}
              </Button>
            </div>
          </section>
        );
      })}
      {dialog?.kind === 'variants' && (
        <AddVariantsDialog
          family={dialog.family}
          onClose={() => setDialog(null)}
          onSaved={() => {
            setDialog(null);
            setOwn((n) => n + 1);
          }}
        />
      )}
      {dialog?.kind === 'price' && (
        <FamilyPriceDialog
          family={dialog.family}
          onClose={() => setDialog(null)}
          onSaved={() => {
            setDialog(null);
            setOwn((n) => n + 1);
          }}
        />
      )}
    </div>
  );
}

function AddVariantsDialog({
  family,
  onSaved,
  onClose,
}: {
  family: FamilyWithGrid;
  onSaved(): void;
  onClose(): void;
}) {
  const { t } = useSignedIn();
  const [sizes, setSizes] = useState('');
  const [colors, setColors] = useState('');
  const add = useAction(async () => {
    await call('families/addVariants', {
      familyId: family.id,
      sizes: splitList(sizes),
      colors: splitList(colors),
    });
    onSaved();
  });
  const empty = splitList(sizes).length === 0 && splitList(colors).length === 0;
  const submit = (e?: FormEvent) => {
    e?.preventDefault();
    if (!empty) void add.run();
  };
  return (
    <Modal
      title={`+ ${t('sizes')} / ${t('colors')} · ${family.name}`}
      onClose={onClose}
      locked={add.busy}
      size="sm"
      footer={
        <DialogActions
          confirmLabel={t('save')}
          onCancel={onClose}
          form="add-variants"
          busy={add.busy}
          disabled={empty}
        />
      }
    >
      <form id="add-variants" className="product-form" onSubmit={submit}>
        {add.failure && <Alert>{add.failure}</Alert>}
        <p>
          {t('sizes')} : {family.sizes.join(', ') || '—'}
          <br />
          {t('colors')} : {family.colors.join(', ') || '—'}
        </p>
        <ListField
          label={t('sizes')}
          hint={t('sizesHint')}
          value={sizes}
          onChange={setSizes}
          autoFocus
        />
        <ListField label={t('colors')} hint={t('colorsHint')} value={colors} onChange={setColors} />
      </form>
    </Modal>
  );
}

export function ListField({
  label,
  hint,
  value,
  onChange,
  placeholder,
  autoFocus,
}: {
  label: string;
  hint: string;
  value: string;
  onChange(text: string): void;
  placeholder?: string;
  autoFocus?: boolean;
}) {
  return (
    <label className="field">
      <span className="field__label">{label}</span>
      <input
        className="input"
        dir="auto"
        value={value}
        placeholder={placeholder}
        data-autofocus={autoFocus ? true : undefined}
        onChange={(e) => onChange(e.target.value)}
      />
      <span className="field__hint">{hint}</span>
    </label>
  );
}

function FamilyPriceDialog({
  family,
  onSaved,
  onClose,
}: {
  family: FamilyWithGrid;
  onSaved(): void;
  onClose(): void;
}) {
  const { t, store } = useSignedIn();
  const [text, setText] = useState(
    moneyFieldText(family.variants[0]?.sellingPrice ?? 0, store.organization.currency),
  );
  const { amount } = useParsedMoney(text);
  const save = useAction(async (sellingPrice: number) => {
    await call('families/setPrices', { familyId: family.id, patch: { sellingPrice } });
    onSaved();
  });
  const ready = typeof amount === 'number' && amount >= 0;
  const submit = (e?: FormEvent) => {
    e?.preventDefault();
    if (ready) void save.run(amount);
  };
  return (
    <Modal
      title={`${t('sellingPrice')} · ${family.name}`}
      onClose={onClose}
      locked={save.busy}
      size="sm"
      footer={
        <DialogActions
          confirmLabel={t('save')}
          onCancel={onClose}
          form="family-price"
          busy={save.busy}
          disabled={!ready}
        />
      }
    >
      <form id="family-price" className="product-form" onSubmit={submit}>
        {save.failure && <Alert>{save.failure}</Alert>}
        <DecimalField
          label={`${t('sellingPrice')} (${family.variants.length} ${t('variants')})`}
          data-autofocus
          value={text}
          onChange={setText}
          reading={amount}
        />
      </form>
    </Modal>
  );
}
