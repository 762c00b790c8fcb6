import { describe, expect, it } from 'vitest';
import { LANGUAGES } from '../languages';
import { MESSAGES, translate, type MessageKey } from '.';

describe('interface catalogues', () => {
  const frenchKeys = Object.keys(MESSAGES.fr).sort();

  it.each(LANGUAGES)('%s has exactly the French keys, each with a text', (language) => {
    const catalogue: Record<string, string> = MESSAGES[language];
    expect(Object.keys(catalogue).sort()).toEqual(frenchKeys);
    const blank = Object.entries(catalogue).filter(([, text]) => text.trim() === '');
    expect(blank).toEqual([]);
  });

  it('holds a text for every code of the composed families', () => {
    const families: Record<string, string[]> = {
      status: ['DRAFT', 'ORDERED', 'PARTIAL', 'RECEIVED', 'CANCELLED', 'IN_TRANSIT'],
      stockStatus: ['OUT', 'LOW', 'DORMANT', 'OK'],
      count: ['OPEN', 'VALIDATED', 'CANCELLED'],
      mv_: [
        'INITIAL_STOCK',
        'PURCHASE',
        'SALE',
        'RETURN',
        'ADJUSTMENT',
        'TRANSFER_IN',
        'TRANSFER_OUT',
        'DAMAGE',
        'LOSS',
        'STOCKTAKE',
        'SUPPLIER_RETURN',
      ],
      cloudErr_: ['OFFLINE', 'DEVICE_REVOKED', 'UNAUTHORIZED', 'NOT_FOUND', 'OTHER'],
    };
    const missing = Object.entries(families).flatMap(([prefix, codes]) =>
      codes.map((code) => prefix + code).filter((key) => !frenchKeys.includes(key)),
    );
    expect(missing).toEqual([]);
  });

  it.each<[MessageKey, string, string, string]>([
    ['loading', 'Chargement…', 'Loading…', 'جارٍ التحميل…'],
    ['logout', 'Déconnexion', 'Log out', 'تسجيل الخروج'],
    ['chooseUser', 'Choisissez votre profil', 'Choose your profile', 'اختر ملفك'],
  ])('gives %s in each language', (key, fr, en, ar) => {
    expect([translate('fr', key), translate('en', key), translate('ar', key)]).toEqual([
      fr,
      en,
      ar,
    ]);
  });
});
