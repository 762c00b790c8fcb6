// The setup form's values, the setup request built from them, and the catalogue text of each
// rule the host's check (setup/check) can report beside a field.
import {
  CODE_MAX_LENGTH,
  PIN_MAX_LENGTH,
  type SetupRequest,
  type SetupRule,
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

// The catalogue text shown beside a field the host refused, by the rule it broke.
export const RULE_KEY: Record<SetupRule, MessageKey> = {
  REQUIRED: 'fieldRequired',
  TOO_SHORT: 'passwordTooShort',
  PIN_SHAPE: 'pinDigits',
  EMAIL_SHAPE: 'emailInvalid',
};

export function isSetupField(name: string): name is SetupField {
  return Object.hasOwn(INITIAL_SETUP_VALUES, name);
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
