// The cart as a table: each line with its promotion, stock warning, quantity steps and the
// line total the host priced; a click selects a line for the keyboard's line keys.
import { Figure } from '../../components/Figure';
import { numberRuns, WithNumbers } from '../../components/NumberRuns';
import { useMemo, type ReactNode } from 'react';
import { useSignedIn } from '../../app/appState';
import type { QuotedLine } from '../../bridge/operations.generated';
import { Amount } from '../../components/Amount';
import { Badge } from '../../components/Badge';
import { useQuantityText } from '../../components/StockBadge';
import { Table, type Column, type RowAttributes } from '../../components/Table';
import { shortProducts, type CartLine } from './cart';

interface CartRow {
  line: CartLine;
  // The host's figures for the line; missing while the cart does not price.
  priced: QuotedLine | undefined;
  selected: boolean;
  // The product's lines ask for more than its stock: shown on the line as it is added.
  short: boolean;
  // This user may sell below the stock here (the shortage is a warning, not a refusal).
  sellBelowStock: boolean;
}

// Each quote answers new objects for every line: a line's figures count as unchanged when
// every field is the same.
function sameFigures(a: QuotedLine | undefined, b: QuotedLine | undefined): boolean {
  if (a === b) return true;
  if (!a || !b) return false;
  return (Object.keys(a) as (keyof QuotedLine)[]).every((k) => a[k] === b[k]);
}

const sameRow = (a: CartRow, b: CartRow) =>
  a.line === b.line &&
  a.selected === b.selected &&
  a.short === b.short &&
  a.sellBelowStock === b.sellBelowStock &&
  sameFigures(a.priced, b.priced);

function ProductCell({ line, priced, short, sellBelowStock }: CartRow) {
  const { t } = useSignedIn();
  const quantityText = useQuantityText();
  return (
    <>
      <div className="pos-cart__name" dir="auto">
        {line.name}
      </div>
      {priced?.promotionName && (
        <div className="pos-cart__promo">
          <span dir="auto">{priced.promotionName}</span>
          {' · '}
          <Amount value={priced.discount} negative />
        </div>
      )}
      <div className="pos-cart__meta">
        <Figure>{line.sku}</Figure>
        <Amount value={line.unitPrice} className="pos-cart__narrow-price" />
        {short && (
          <span data-testid="cart-line-short">
            <Badge tone={sellBelowStock ? 'warn' : 'danger'}>
              {sellBelowStock ? t('stockBelowAllowed') : t('stockShortLine')} · {t('stock')}{' '}
              <WithNumbers text={quantityText(line.stock, line.unit)} />
            </Badge>
          </span>
        )}
      </div>
    </>
  );
}

function QuantityText({ line }: { line: CartLine }) {
  const quantityText = useQuantityText();
  return (
    <bdi className="pos-cart__qty" data-testid="cart-qty">
      {numberRuns(quantityText(line.quantity, line.unit))}
    </bdi>
  );
}

// A button inside a row: it acts on its line without selecting the row first.
function RowButton({
  className,
  label,
  onPress,
  children,
}: {
  className: string;
  label: string;
  onPress(): void;
  children: ReactNode;
}) {
  return (
    <button
      type="button"
      className={className}
      aria-label={label}
      title={label}
      tabIndex={-1}
      onClick={(event) => {
        event.stopPropagation();
        onPress();
      }}
    >
      {children}
    </button>
  );
}

export function CartTable({
  lines,
  priced,
  selected,
  sellBelowStock,
  empty,
  onSelect,
  onStep,
  onRemove,
}: {
  lines: readonly CartLine[];
  // The host's figures per line, in cart order; missing while the cart does not price.
  priced: readonly QuotedLine[] | null;
  selected: number;
  sellBelowStock: boolean;
  // What an empty cart shows.
  empty: ReactNode;
  onSelect(index: number): void;
  onStep(index: number, direction: 1 | -1): void;
  onRemove(index: number): void;
}) {
  const { t } = useSignedIn();
  const short = shortProducts(lines);
  const rows = lines.map((line, index) => {
    const quote = priced?.[index];
    return {
      line,
      priced: quote?.productId === line.productId ? quote : undefined,
      selected: index === selected,
      short: short.has(line.productId),
      sellBelowStock,
    };
  });

  const columns = useMemo<Column<CartRow>[]>(
    () => [
      { key: 'product', header: t('product'), cell: (row) => <ProductCell {...row} /> },
      {
        key: 'qty',
        header: t('qty'),
        className: 'pos-cart__qty-cell',
        cell: (row, index) => (
          <div className="pos-cart__stepper">
            <RowButton
              className="pos-cart__step"
              label={`${t('qty')} −`}
              onPress={() => onStep(index, -1)}
            >
              −
            </RowButton>
            <QuantityText line={row.line} />
            <RowButton
              className="pos-cart__step"
              label={`${t('qty')} +`}
              onPress={() => onStep(index, 1)}
            >
              +
            </RowButton>
          </div>
        ),
      },
      {
        key: 'price',
        header: t('price'),
        numeric: true,
        className: 'pos-cart__price',
        cell: (row) => <Amount value={row.line.unitPrice} />,
      },
      {
        key: 'total',
        header: t('total'),
        numeric: true,
        className: 'pos-cart__total',
        cell: (row) => (row.priced ? <Amount value={row.priced.total} /> : '—'),
      },
      {
        key: 'remove',
        header: <span className="visually-hidden">{t('remove')}</span>,
        className: 'pos-cart__remove-cell',
        cell: (_, index) => (
          <RowButton
            className="pos-cart__remove"
            label={t('remove')}
            onPress={() => onRemove(index)}
          >
            ×
          </RowButton>
        ),
      },
    ],
    [t, onStep, onRemove],
  );

  const rowAttributes = useMemo(
    () =>
      (row: CartRow, index: number): RowAttributes => ({
        className: row.selected ? 'pos-cart__row pos-cart__row--selected' : 'pos-cart__row',
        'aria-selected': row.selected,
        onClick: () => onSelect(index),
        'data-testid': 'cart-line',
      }),
    [onSelect],
  );

  return (
    <Table
      className="pos-cart__table"
      columns={columns}
      rows={rows}
      rowKey={(row, index) => `${row.line.productId}-${index}`}
      rowAttributes={rowAttributes}
      sameRow={sameRow}
      empty={empty}
    />
  );
}
