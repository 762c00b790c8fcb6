// The interface catalogues of every language, and lookup of a key's text.
import type { Language } from '../languages';
import { ar } from './ar';
import { en } from './en';
import { fr, type Catalogue, type MessageKey } from './fr';

export type { Catalogue, MessageKey };

export const MESSAGES: Record<Language, Catalogue> = { fr, en, ar };

// The key's text in the language. There is no fallback to another language: every language
// has every key (the build checks it).
export function translate(language: Language, key: MessageKey): string {
  return MESSAGES[language][key];
}

// Whether a text built from data (a prefix and a code) is a key of the catalogues.
export function isMessageKey(text: string): text is MessageKey {
  return Object.hasOwn(fr, text);
}
