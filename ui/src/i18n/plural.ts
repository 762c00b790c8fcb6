// The word that goes with a count, by the language's CLDR plural category (Intl.PluralRules):
// French "1 article" / "2 articles", English "1 item", Arabic's six forms. Each counted word
// has one catalogue key per category ("items_one", "items_few", …).
import type { Language } from './languages';
import { INTL_LOCALE } from './languages';
import { translate, type MessageKey } from './messages';

export type CountedWord = 'items' | 'sales' | 'returns';

const rules = new Map<Language, Intl.PluralRules>();

function rulesOf(language: Language): Intl.PluralRules {
  let r = rules.get(language);
  if (!r) {
    r = new Intl.PluralRules(INTL_LOCALE[language]);
    rules.set(language, r);
  }
  return r;
}

// `count` as the number shown (a quantity of 1,5 kg counts as 1.5).
export function countedWord(language: Language, word: CountedWord, count: number): string {
  const category = rulesOf(language).select(count);
  return translate(language, `${word}_${category}` as MessageKey);
}
