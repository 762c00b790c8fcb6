// The till's search box: where scans and typed codes land, with product suggestions under it
// for typed words (arrows move the highlight, Enter or Tab takes it).
import { useId, type KeyboardEvent, type Ref } from 'react';
import { useSignedIn } from '../../app/appState';
import { SEARCH_TEXT_MAX_LENGTH, type ProductWithStock } from '../../bridge/operations.generated';
import { Amount } from '../../components/Amount';
import { StockBadge } from '../../components/StockBadge';
import { isCode } from './cart';

export function SearchBox({
  inputRef,
  text,
  onText,
  suggestions,
  highlighted,
  onHighlight,
  onPick,
  onSubmitCode,
}: {
  inputRef: Ref<HTMLInputElement>;
  text: string;
  onText(text: string): void;
  suggestions: readonly ProductWithStock[];
  highlighted: number;
  onHighlight(index: number): void;
  onPick(product: ProductWithStock): void;
  // Enter or Tab on a code, or on words without suggestions: looked up like a scan.
  onSubmitCode(text: string): void;
}) {
  const { t } = useSignedIn();
  const listId = useId();
  const shown = suggestions.length > 0;

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (shown && (event.key === 'ArrowDown' || event.key === 'ArrowUp')) {
      event.preventDefault();
      const step = event.key === 'ArrowDown' ? 1 : -1;
      onHighlight((highlighted + step + suggestions.length) % suggestions.length);
      return;
    }
    if (event.key !== 'Enter' && event.key !== 'Tab') return;
    const term = text.trim();
    if (!term) return;
    event.preventDefault();
    const pick = suggestions[highlighted];
    if (shown && pick && !isCode(term)) onPick(pick);
    else onSubmitCode(term);
  };

  return (
    <div className="pos-search">
      <input
        ref={inputRef}
        className="input pos-search__input"
        type="search"
        maxLength={SEARCH_TEXT_MAX_LENGTH}
        dir="auto"
        autoComplete="off"
        spellCheck={false}
        placeholder={t('scanPlaceholder')}
        aria-label={t('scanPlaceholder')}
        role="combobox"
        aria-expanded={shown}
        aria-controls={listId}
        aria-activedescendant={shown ? `${listId}-${highlighted}` : undefined}
        value={text}
        onChange={(event) => onText(event.target.value)}
        onKeyDown={onKeyDown}
        data-testid="pos-search"
      />
      {shown && (
        <ul className="pos-search__list" role="listbox" id={listId}>
          {suggestions.map((product, index) => (
            <li
              key={product.id}
              id={`${listId}-${index}`}
              role="option"
              aria-selected={index === highlighted}
              className={
                index === highlighted
                  ? 'pos-search__option pos-search__option--active'
                  : 'pos-search__option'
              }
              onMouseDown={(event) => event.preventDefault()}
              onClick={() => onPick(product)}
            >
              <span className="pos-search__name" dir="auto">
                {product.name}
              </span>
              <bdi className="pos-search__code">{product.barcode ?? product.sku}</bdi>
              <StockBadge product={product} />
              <Amount value={product.sellingPrice} className="pos-search__price" />
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
