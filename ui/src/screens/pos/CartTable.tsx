// The cart as a table: each line with its promotion, stock warning, quantity steps and the
// line total the host priced; a click selects a line for the keyboard's line keys.
import { memo } from 'react';
import { useSignedIn } from '../../app/appState';
import type { QuotedLine } from '../../bridge/operations.generated';
import { Amount } from '../../components/Amount';
import { Badge } from '../../components/Badge';
import { useQuantityText } from '../../components/StockBadge';
import '../../components/Table.css';
import type { CartLine } from './cart';

export function CartTable({
  lines,
  priced,
  selected,
  onSelect,
  onStep,
  onRemove,
}: {
  lines: readonly CartLine[];
  // The host's figures per line, in cart order; missing while the cart does not price.
  priced: readonly QuotedLine[] | null;
  selected: number;
  onSelect(index: number): void;
  onStep(index: number, direction: 1 | -1): void;
  onRemove(index: number): void;
}) {
  const { t } = useSignedIn();
  return (
    <div className="table-wrap pos-cart">
      <table className="table pos-cart__table">
        <thead>
          <tr>
            <th scope="col">{t('product')}</th>
            <th scope="col" className="pos-cart__qty-head">
              {t('qty')}
            </th>
            <th scope="col" className="table__num pos-cart__price">
              {t('price')}
            </th>
            <th scope="col" className="table__num">
              {t('total')}
            </th>
            <th scope="col">
              <span className="visually-hidden">{t('remove')}</span>
            </th>
          </tr>
        </thead>
        <tbody>
          {lines.map((line, index) => {
            const quote = priced?.[index];
            return (
              <CartRow
                key={`${line.productId}-${index}`}
                line={line}
                index={index}
                priced={quote?.productId === line.productId ? quote : undefined}
                selected={index === selected}
                onSelect={onSelect}
                onStep={onStep}
                onRemove={onRemove}
              />
            );
          })}
        </tbody>
      </table>
    </div>
  );
}

type RowProps = Parameters<typeof Row>[0];

// Each quote answers new objects for every line: a line's figures count as unchanged when
// every field is the same.
function sameFigures(a: QuotedLine | undefined, b: QuotedLine | undefined): boolean {
  if (a === b) return true;
  if (!a || !b) return false;
  return (Object.keys(a) as (keyof QuotedLine)[]).every((k) => a[k] === b[k]);
}

function sameRow(a: RowProps, b: RowProps): boolean {
  return (
    a.line === b.line &&
    a.index === b.index &&
    a.selected === b.selected &&
    a.onSelect === b.onSelect &&
    a.onStep === b.onStep &&
    a.onRemove === b.onRemove &&
    sameFigures(a.priced, b.priced)
  );
}

// One line; unchanged lines are not drawn again when another line or the total changes (a
// long cart stays quick to scan into).
function Row({
  line,
  index,
  priced,
  selected,
  onSelect,
  onStep,
  onRemove,
}: {
  line: CartLine;
  index: number;
  priced: QuotedLine | undefined;
  selected: boolean;
  onSelect(index: number): void;
  onStep(index: number, direction: 1 | -1): void;
  onRemove(index: number): void;
}) {
  const { t } = useSignedIn();
  const quantityText = useQuantityText();
  const overStock = line.trackStock && line.quantity > line.stock;
  return (
    <tr
      className={selected ? 'pos-cart__row pos-cart__row--selected' : 'pos-cart__row'}
      aria-selected={selected}
      onClick={() => onSelect(index)}
      data-testid="cart-line"
    >
      <td>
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
          <bdi>{line.sku}</bdi>
          <Amount value={line.unitPrice} className="pos-cart__narrow-price" />
          {overStock && (
            <Badge tone="danger">
              {t('stock')} <bdi>{quantityText(line.stock, line.unit)}</bdi>
            </Badge>
          )}
        </div>
      </td>
      <td>
        <div className="pos-cart__stepper">
          <button
            type="button"
            className="pos-cart__step"
            aria-label={`${t('qty')} −`}
            tabIndex={-1}
            onClick={(event) => {
              event.stopPropagation();
              onStep(index, -1);
            }}
          >
            −
          </button>
          <bdi className="pos-cart__qty" data-testid="cart-qty">
            {quantityText(line.quantity, line.unit)}
          </bdi>
          <button
            type="button"
            className="pos-cart__step"
            aria-label={`${t('qty')} +`}
            tabIndex={-1}
            onClick={(event) => {
              event.stopPropagation();
              onStep(index, 1);
            }}
          >
            +
          </button>
        </div>
      </td>
      <td className="table__num pos-cart__price">
        <Amount value={line.unitPrice} />
      </td>
      <td className="table__num pos-cart__total">
        {priced ? <Amount value={priced.total} /> : '—'}
      </td>
      <td className="pos-cart__remove-cell">
        <button
          type="button"
          className="pos-cart__remove"
          aria-label={t('remove')}
          title={t('remove')}
          tabIndex={-1}
          onClick={(event) => {
            event.stopPropagation();
            onRemove(index);
          }}
        >
          ×
        </button>
      </td>
    </tr>
  );
}

const CartRow = memo(Row, sameRow);
