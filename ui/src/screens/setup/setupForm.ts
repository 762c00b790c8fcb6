// The setup form's values, the checks made before sending (so that every problem shows at
// once beside its field; the host checks again and stays the authority), and the setup request
// built from the values.
import {
  CODE_MAX_LENGTH,
  PASSWORD_MIN_LENGTH,
  PIN_MAX_LENGTH,
  PIN_MIN_LENGTH,
  type SetupRequest,
} from '../../bridge/operations.generated';
import type { Language } from '../../i18n/languages';
import type { MessageKey } from '../../i18n/messages';

export interface SetupValues {
  businessName: string;
  legalName: string;
  taxId: string;
  tradeRegister: string;
  pricesIncludeTax: boolean;
  storeName: string;
  storeCode: string;
  address: string;
  phone: string;
  deviceName: string;
  deviceCode: string;
  ownerName: string;
  email: string;
  password: string;
  pin: string;
}

export type SetupField = keyof SetupValues;

export const INITIAL_SETUP_VALUES: SetupValues = {
  businessName: '',
  legalName: '',
  taxId: '',
  tradeRegister: '',
  pricesIncludeTax: true,
  storeName: '',
  storeCode: 'MAG1',
  address: '',
  phone: '',
  deviceName: 'Caisse 1',
  deviceCode: 'P01',
  ownerName: '',
  email: '',
  password: '',
  pin: '',
};

export { CODE_MAX_LENGTH, PIN_MAX_LENGTH };

// Only the digits of what was typed or pasted into the PIN field, at most the longest PIN.
export function pinDigits(text: string): string {
  return text.replace(/[^0-9]/g, '').slice(0, PIN_MAX_LENGTH);
}

export interface SetupProblem {
  field: SetupField;
  // The host's own words for the rule (English), and the catalogue text shown beside the field.
  message: string;
  key: MessageKey;
}

// Every problem of the form, in the order of the fields on screen.
export function checkSetup(values: SetupValues): SetupProblem[] {
  const problems: SetupProblem[] = [];
  const blank = (text: string) => text.trim() === '';
  if (blank(values.businessName)) {
    problems.push({
      field: 'businessName',
      message: 'Business name is required',
      key: 'fieldRequired',
    });
  }
  for (const field of ['storeCode', 'deviceCode'] as const) {
    if (blank(values[field])) {
      problems.push({
        field,
        message: 'Store and device codes are required',
        key: 'fieldRequired',
      });
    } else if (values[field].trim().length > CODE_MAX_LENGTH) {
      problems.push({ field, message: 'Codes have at most 8 characters', key: 'codeTooLong' });
    }
  }
  if (blank(values.deviceName)) {
    problems.push({
      field: 'deviceName',
      message: 'Device name is required',
      key: 'fieldRequired',
    });
  }
  if (blank(values.ownerName)) {
    problems.push({ field: 'ownerName', message: 'Owner name is required', key: 'fieldRequired' });
  }
  if (blank(values.email)) {
    problems.push({ field: 'email', message: 'E-mail address is required', key: 'fieldRequired' });
  }
  if (values.password.length < PASSWORD_MIN_LENGTH) {
    problems.push({
      field: 'password',
      message: 'Password must be at least 8 characters',
      key: 'passwordTooShort',
    });
  }
  const pinShape = new RegExp(`^[0-9]{${PIN_MIN_LENGTH},${PIN_MAX_LENGTH}}$`);
  if (values.pin !== '' && !pinShape.test(values.pin)) {
    problems.push({ field: 'pin', message: 'PIN must be 4 to 8 digits', key: 'pinDigits' });
  }
  return problems;
}

// The request for a new business; optional texts left empty are not sent, an empty store name
// takes the business name, and the business speaks the interface's current language.
export function setupRequest(values: SetupValues, language: Language): SetupRequest {
  const given = (text: string) => {
    const trimmed = text.trim();
    return trimmed === '' ? undefined : trimmed;
  };
  const businessName = values.businessName.trim();
  return {
    business: {
      name: businessName,
      legalName: given(values.legalName),
      taxId: given(values.taxId),
      tradeRegister: given(values.tradeRegister),
      locale: language,
      pricesIncludeTax: values.pricesIncludeTax,
    },
    store: {
      name: given(values.storeName) ?? businessName,
      code: values.storeCode.trim(),
      address: given(values.address),
      phone: given(values.phone),
    },
    device: { name: values.deviceName.trim(), code: values.deviceCode.trim() },
    owner: {
      name: values.ownerName.trim(),
      email: values.email.trim(),
      password: values.password,
      pin: values.pin === '' ? undefined : values.pin,
    },
  };
}
