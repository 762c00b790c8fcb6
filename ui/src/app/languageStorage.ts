// The interface language chosen on this device, kept in the web view's local storage under
// "pos.locale". Storage failures are ignored: the language then lasts for the run only.
import { isLanguage, type Language } from '../i18n/languages';

export const LOCALE_STORAGE_KEY = 'pos.locale';

// The stored language, or null when none is stored, the value is no language of the
// catalogue, or the storage cannot be read.
export function readStoredLanguage(): Language | null {
  try {
    const value = window.localStorage.getItem(LOCALE_STORAGE_KEY);
    return isLanguage(value) ? value : null;
  } catch {
    return null;
  }
}

export function storeLanguage(language: Language): void {
  try {
    window.localStorage.setItem(LOCALE_STORAGE_KEY, language);
  } catch {
    // Private mode or a full storage: the choice still applies until the window closes.
  }
}
