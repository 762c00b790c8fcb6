// The interface languages, the number and date locale of each, and the writing direction.
// French is the default; Arabic runs right to left.
export const LANGUAGES = ['fr', 'en', 'ar'] as const;

export type Language = (typeof LANGUAGES)[number];

export const DEFAULT_LANGUAGE: Language = 'fr';

// The CLDR locale each language formats numbers, amounts and dates with (the same locales as
// the host's ICU formatting, so screens and receipts agree).
export const INTL_LOCALE: Record<Language, string> = {
  fr: 'fr-DZ',
  en: 'en-GB',
  ar: 'ar-DZ',
};

export function isLanguage(value: unknown): value is Language {
  return typeof value === 'string' && (LANGUAGES as readonly string[]).includes(value);
}

export function directionOf(language: Language): 'rtl' | 'ltr' {
  return language === 'ar' ? 'rtl' : 'ltr';
}
