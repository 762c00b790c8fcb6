import { describe, expect, it } from 'vitest';
import { INITIAL_SETUP_VALUES, pinDigits, setupRequest, type SetupValues } from './setupForm';

const filled: SetupValues = {
  ...INITIAL_SETUP_VALUES,
  businessName: '  Épicerie El Baraka ',
  ownerName: 'Karim Benali',
  email: ' karim@elbaraka.dz ',
  password: 'motdepasse',
};

describe('PIN field', () => {
  it('keeps only the digits of a typed or pasted PIN, at most eight', () => {
    expect(pinDigits('12a4')).toBe('124');
    expect(pinDigits(' 1234 5678 9')).toBe('12345678');
  });
});

describe('setup request', () => {
  it('leaves out empty optional texts, names the store after the business, uses the language', () => {
    expect(setupRequest({ ...filled, pin: '' }, 'ar')).toEqual({
      business: {
        name: 'Épicerie El Baraka',
        legalName: undefined,
        taxId: undefined,
        tradeRegister: undefined,
        locale: 'ar',
        pricesIncludeTax: true,
      },
      store: { name: 'Épicerie El Baraka', code: 'MAG1', address: undefined, phone: undefined },
      device: { name: 'Caisse 1', code: 'P01' },
      owner: {
        name: 'Karim Benali',
        email: 'karim@elbaraka.dz',
        password: 'motdepasse',
        pin: undefined,
      },
    });
  });

  it('sends the optional texts that are given, and the password untouched', () => {
    const request = setupRequest(
      {
        ...filled,
        legalName: 'SARL El Baraka',
        taxId: '000016001234567',
        storeName: 'Bab Ezzouar',
        phone: '0550 12 34 56',
        pricesIncludeTax: false,
        password: ' secret words ',
        pin: '4821',
      },
      'fr',
    );
    expect(request.business).toMatchObject({
      legalName: 'SARL El Baraka',
      taxId: '000016001234567',
      pricesIncludeTax: false,
      locale: 'fr',
    });
    expect(request.store).toMatchObject({ name: 'Bab Ezzouar', phone: '0550 12 34 56' });
    expect(request.owner).toMatchObject({ password: ' secret words ', pin: '4821' });
  });
});
