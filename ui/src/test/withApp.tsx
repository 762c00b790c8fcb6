// Renders a component under an application state of its own (a language, a store context),
// for the shared pieces that read only the catalogue, the locale and the store.
import { render } from '@testing-library/react';
import type { ReactElement } from 'react';
import { AppContext, type AppState } from '../app/appState';
import type { StoreContext } from '../bridge/operations.generated';
import { formatMoney } from '../i18n/format';
import { INTL_LOCALE, type Language } from '../i18n/languages';
import { translate } from '../i18n/messages';
import { STORE_CONTEXT } from './fixtures';

export function renderWithApp(
  ui: ReactElement,
  { locale = 'fr', store = STORE_CONTEXT }: { locale?: Language; store?: StoreContext } = {},
) {
  const state = {
    boot: { phase: 'ready' },
    session: null,
    store,
    locale,
    online: true,
    version: null,
    registerOpen: false,
    can: () => false,
    t: (key) => translate(locale, key),
    money: (amount) => formatMoney(amount, store.organization.currency, INTL_LOCALE[locale]),
    errorText: (error) => String(error),
  } as Partial<AppState> as AppState;
  return render(<AppContext.Provider value={state}>{ui}</AppContext.Provider>);
}
