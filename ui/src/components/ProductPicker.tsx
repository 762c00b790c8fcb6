// Choosing a product by typing or scanning: results of the catalogue search under the field
// (arrows move, Enter or a click chooses), a scanned code looked up first on Enter, and the
// field cleared and focused again after each choice so a scanner can add one item after another.
import { useEffect, useRef, useState, type KeyboardEvent } from 'react';
import { useApp } from '../app/appState';
import { call } from '../bridge/client';
import type { ProductWithStock } from '../bridge/operations.generated';
import { formatQty } from '../i18n/format';
import './Field.css';
import './ProductPicker.css';

export interface ProductPickerProps {
  onPick(product: ProductWithStock): void;
  placeholder?: string;
  // Offered when nothing matches: a product made from the typed text.
  onCreate?(text: string): void;
  'data-testid'?: string;
}

const SEARCH_DELAY_MS = 120;

export function ProductPicker({ onPick, placeholder, onCreate, ...rest }: ProductPickerProps) {
  const { t, money, locale } = useApp();
  const [text, setText] = useState('');
  const [results, setResults] = useState<ProductWithStock[]>([]);
  const [highlight, setHighlight] = useState(0);
  const input = useRef<HTMLInputElement>(null);
  // The number of the latest search: an answer for an older text is dropped.
  const latest = useRef(0);
  const term = text.trim();
  // Fewer than two characters list nothing, whatever an earlier search found.
  const shown = term.length >= 2 ? results : [];

  useEffect(() => {
    if (term.length < 2) {
      latest.current += 1;
      return;
    }
    const ticket = ++latest.current;
    const timer = window.setTimeout(() => {
      void call('products/search', { term, options: { limit: 8 } }).then(
        (found) => {
          if (latest.current === ticket) {
            setResults(found);
            setHighlight(0);
          }
        },
        () => {
          if (latest.current === ticket) setResults([]);
        },
      );
    }, SEARCH_DELAY_MS);
    return () => window.clearTimeout(timer);
  }, [term]);

  const choose = (product: ProductWithStock) => {
    latest.current += 1;
    onPick(product);
    setText('');
    setResults([]);
    input.current?.focus();
  };

  const create = () => {
    if (!onCreate || term.length < 2) return;
    latest.current += 1;
    onCreate(term);
    setText('');
    setResults([]);
  };

  const onKeyDown = async (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
      event.preventDefault();
      if (shown.length === 0) return;
      const step = event.key === 'ArrowDown' ? 1 : -1;
      setHighlight((h) => (h + step + shown.length) % shown.length);
      return;
    }
    if (event.key !== 'Enter') return;
    event.preventDefault();
    if (term === '') return;
    const highlighted = shown[highlight];
    // A scanned code wins over whatever the list shows.
    const found = await call('products/findByCode', { code: term }).catch(() => null);
    if (found) choose(found);
    else if (highlighted) choose(highlighted);
    else create();
  };

  return (
    <div className="product-picker">
      <input
        ref={input}
        className="input"
        dir="auto"
        role="combobox"
        aria-expanded={shown.length > 0}
        aria-autocomplete="list"
        placeholder={placeholder ?? `${t('addProduct')}…`}
        value={text}
        onChange={(e) => setText(e.target.value)}
        onKeyDown={(e) => void onKeyDown(e)}
        data-testid={rest['data-testid']}
      />
      {(shown.length > 0 || (onCreate && term.length >= 2)) && (
        <ul className="product-picker__list" role="listbox">
          {shown.map((p, i) => (
            <li
              key={p.id}
              role="option"
              aria-selected={i === highlight}
              className={i === highlight ? 'product-picker__row is-active' : 'product-picker__row'}
              onMouseDown={(e) => {
                e.preventDefault();
                choose(p);
              }}
            >
              <span className="product-picker__name">{p.name}</span>
              <span className="product-picker__code" dir="ltr">
                {p.barcode ?? p.sku}
              </span>
              <span className="product-picker__num">{formatQty(p.stock, locale)}</span>
              <span className="product-picker__num">{money(p.purchasePrice)}</span>
            </li>
          ))}
          {onCreate && term.length >= 2 && (
            <li
              role="option"
              aria-selected={false}
              className="product-picker__row product-picker__create"
              onMouseDown={(e) => {
                e.preventDefault();
                create();
              }}
            >
              + {t('createProductNamed')} « {term} »
            </li>
          )}
        </ul>
      )}
    </div>
  );
}
