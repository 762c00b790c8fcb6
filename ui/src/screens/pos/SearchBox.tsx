// The till's search box: where scans and typed codes land, with product suggestions under it
// for typed words (arrows move the highlight, Enter or Tab takes it).
import { Figure } from '../../components/Figure';
import type { KeyboardEvent, Ref } from 'react';
import { useSignedIn } from '../../app/appState';
import { SEARCH_TEXT_MAX_LENGTH, type ProductWithStock } from '../../bridge/operations.generated';
import { Amount } from '../../components/Amount';
import { Listbox, useListbox } from '../../components/Listbox';
import { StockBadge } from '../../components/StockBadge';
import { isCode } from './cart';

export function SearchBox({
  inputRef,
  text,
  onText,
  suggestions,
  noMatch,
  onPick,
  onSubmitCode,
}: {
  inputRef: Ref<HTMLInputElement>;
  text: string;
  onText(text: string): void;
  suggestions: readonly ProductWithStock[];
  // The words typed found no product.
  noMatch: boolean;
  onPick(product: ProductWithStock): void;
  // Enter or Tab on a code, or on words without suggestions: looked up like a scan.
  onSubmitCode(text: string): void;
}) {
  const { t } = useSignedIn();
  const term = text.trim();
  const list = useListbox(suggestions.length, { resetKey: term });
  const shown = suggestions.length > 0;

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (shown && list.onArrowKey(event)) return;
    if (event.key !== 'Enter' && event.key !== 'Tab') return;
    if (!term) return;
    event.preventDefault();
    const pick = suggestions[list.active];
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
        {...list.comboboxProps}
        value={text}
        onChange={(event) => onText(event.target.value)}
        onKeyDown={onKeyDown}
        data-testid="pos-search"
      />
      {noMatch && !shown && (
        <div className="pos-search__none" role="status" data-testid="pos-no-match">
          <strong>{t('noProductMatch')}</strong>
          <span>{t('noProductMatchHint')}</span>
        </div>
      )}
      {shown && (
        <Listbox
          state={list}
          items={suggestions}
          itemKey={(product) => product.id}
          onPick={onPick}
          className="pos-search__list"
          optionClassName="pos-search__option"
          keepFocus
        >
          {(product) => (
            <>
              <span className="pos-search__name" dir="auto">
                {product.name}
              </span>
              <Figure className="pos-search__code">{product.barcode ?? product.sku}</Figure>
              <StockBadge product={product} />
              <Amount value={product.sellingPrice} className="pos-search__price" />
            </>
          )}
        </Listbox>
      )}
    </div>
  );
}
