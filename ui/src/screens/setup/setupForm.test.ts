import { describe, expect, it } from 'vitest';
import {
  INITIAL_SETUP_VALUES,
  checkSetup,
  pinDigits,
  setupRequest,
  type SetupValues,
} from './setupForm';

const filled: SetupValues = {
  ...INITIAL_SETUP_VALUES,
  businessName: '  Épicerie El Baraka ',
  ownerName: 'Karim Benali',
  email: ' karim@elbaraka.dz ',
  password: 'motdepasse',
};

describe('setup form checks', () => {
  it('accepts a form with every required field', () => {
    expect(checkSetup(filled)).toEqual([]);
  });

  it.each<[string, Partial<SetupValues>, string, string, string]>([
    [
      'blank business name',
      { businessName: '   ' },
      'businessName',
      'Business name is required',
      'fieldRequired',
    ],
    [
      'blank store code',
      { storeCode: ' ' },
      'storeCode',
      'Store and device codes are required',
      'fieldRequired',
    ],
    [
      'blank device code',
      { deviceCode: '' },
      'deviceCode',
      'Store and device codes are required',
      'fieldRequired',
    ],
    [
      'blank device name',
      { deviceName: '' },
      'deviceName',
      'Device name is required',
      'fieldRequired',
    ],
    [
      'blank owner name',
      { ownerName: ' ' },
      'ownerName',
      'Owner name is required',
      'fieldRequired',
    ],
    ['blank e-mail', { email: '' }, 'email', 'E-mail address is required', 'fieldRequired'],
    [
      '7-character password',
      { password: '1234567' },
      'password',
      'Password must be at least 8 characters',
      'passwordTooShort',
    ],
    [
      '9-character code',
      { storeCode: 'ALGER0001' },
      'storeCode',
      'Codes have at most 8 characters',
      'codeTooLong',
    ],
    ['3-digit PIN', { pin: '123' }, 'pin', 'PIN must be 4 to 8 digits', 'pinDigits'],
    ['9-digit PIN', { pin: '123456789' }, 'pin', 'PIN must be 4 to 8 digits', 'pinDigits'],
    ['PIN with a letter', { pin: '12a4' }, 'pin', 'PIN must be 4 to 8 digits', 'pinDigits'],
  ])('%s', (_, change, field, message, key) => {
    expect(checkSetup({ ...filled, ...change })).toEqual([{ field, message, key }]);
  });

  it('keeps only the digits of a typed or pasted PIN, at most eight', () => {
    expect(pinDigits('12a4')).toBe('124');
    expect(pinDigits(' 1234 5678 9')).toBe('12345678');
  });

  it('lists the problems in the order of the fields', () => {
    const fields = checkSetup(INITIAL_SETUP_VALUES).map((p) => p.field);
    expect(fields).toEqual(['businessName', 'ownerName', 'email', 'password']);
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
