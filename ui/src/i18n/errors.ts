// The error catalogue (texts for the domain error codes a user can act on) and the one rule
// that turns any failure into the text a screen shows.
import { HostUnreachableError, isDomainError } from '../bridge/client';
import type { ErrorCode } from '../bridge/operations.generated';
import { formatQty } from './format';
import { INTL_LOCALE, type Language } from './languages';
import { translate } from './messages';

export const ERROR_CODES_WITH_TEXT = [
  'FORBIDDEN',
  'NOT_FOUND',
  'VALIDATION',
  'EMPTY_CART',
  'INSUFFICIENT_PAYMENT',
  'OVERPAYMENT_NON_CASH',
  'INSUFFICIENT_STOCK',
  'REGISTER_NOT_OPEN',
  'REGISTER_ALREADY_OPEN',
  'RETURN_EXCEEDS_SOLD',
  'INVALID_CREDENTIALS',
  'DUPLICATE',
  'TENANT_MISMATCH',
] as const satisfies readonly ErrorCode[];

export type ErrorCodeWithText = (typeof ERROR_CODES_WITH_TEXT)[number];

export const ERROR_MESSAGES: Record<Language, Record<ErrorCodeWithText, string>> = {
  fr: {
    FORBIDDEN: 'Vous n’avez pas l’autorisation. Demandez à un responsable.',
    NOT_FOUND: 'Élément introuvable.',
    VALIDATION: 'Vérifiez les informations saisies.',
    EMPTY_CART: 'Le panier est vide.',
    INSUFFICIENT_PAYMENT: 'Le paiement ne couvre pas le total.',
    OVERPAYMENT_NON_CASH: 'Le montant carte ne peut pas dépasser le total.',
    INSUFFICIENT_STOCK: 'Stock insuffisant.',
    REGISTER_NOT_OPEN: 'La caisse n’est pas ouverte.',
    REGISTER_ALREADY_OPEN: 'La caisse est déjà ouverte.',
    RETURN_EXCEEDS_SOLD: 'Impossible de retourner plus que la quantité vendue.',
    INVALID_CREDENTIALS: 'Identifiants incorrects.',
    DUPLICATE: 'Existe déjà.',
    TENANT_MISMATCH: 'Configuration de l’appareil incohérente.',
  },
  en: {
    FORBIDDEN: 'You are not allowed to do this. Ask a manager.',
    NOT_FOUND: 'Not found.',
    VALIDATION: 'Please check the information entered.',
    EMPTY_CART: 'The cart is empty.',
    INSUFFICIENT_PAYMENT: 'The payment does not cover the total.',
    OVERPAYMENT_NON_CASH: 'The card amount cannot exceed the total.',
    INSUFFICIENT_STOCK: 'Not enough stock.',
    REGISTER_NOT_OPEN: 'The register is not open.',
    REGISTER_ALREADY_OPEN: 'The register is already open.',
    RETURN_EXCEEDS_SOLD: 'Cannot return more than was sold.',
    INVALID_CREDENTIALS: 'Invalid credentials.',
    DUPLICATE: 'Already exists.',
    TENANT_MISMATCH: 'Device configuration is inconsistent.',
  },
  ar: {
    FORBIDDEN: 'ليست لديك الصلاحية. اطلب من المسؤول.',
    NOT_FOUND: 'غير موجود.',
    VALIDATION: 'تحقق من المعلومات المدخلة.',
    EMPTY_CART: 'السلة فارغة.',
    INSUFFICIENT_PAYMENT: 'الدفع لا يغطي المجموع.',
    OVERPAYMENT_NON_CASH: 'مبلغ البطاقة لا يمكن أن يتجاوز المجموع.',
    INSUFFICIENT_STOCK: 'المخزون غير كافٍ.',
    REGISTER_NOT_OPEN: 'الصندوق غير مفتوح.',
    REGISTER_ALREADY_OPEN: 'الصندوق مفتوح بالفعل.',
    RETURN_EXCEEDS_SOLD: 'لا يمكن إرجاع أكثر من الكمية المباعة.',
    INVALID_CREDENTIALS: 'بيانات الدخول غير صحيحة.',
    DUPLICATE: 'موجود بالفعل.',
    TENANT_MISMATCH: 'إعدادات الجهاز غير متناسقة.',
  },
};

// Codes whose English message names the product or field concerned: it follows the catalogue
// text in parentheses.
const CODES_WITH_DETAIL: ReadonlySet<string> = new Set([
  'INSUFFICIENT_STOCK',
  'VALIDATION',
  'DUPLICATE',
]);

function catalogueText(language: Language, code: string): string | undefined {
  const texts: Record<string, string> = ERROR_MESSAGES[language];
  return Object.hasOwn(texts, code) ? texts[code] : undefined;
}

// A shortage told in the interface language from its details (the product and both
// quantities), or nothing when the details are not those of a shortage.
function shortageDetail(language: Language, details: unknown): string | undefined {
  if (typeof details !== 'object' || details === null) return undefined;
  const { productName, onHand, requested } = details as Record<string, unknown>;
  if (typeof productName !== 'string') return undefined;
  if (!Number.isSafeInteger(onHand) || !Number.isSafeInteger(requested)) return undefined;
  const qty = (q: unknown) => formatQty(q as number, INTL_LOCALE[language]);
  const said = (key: 'inStock' | 'requested', q: unknown) =>
    `${translate(language, key)}: ${qty(q)}`;
  return `${productName} — ${said('inStock', onHand)}, ${said('requested', requested)}`;
}

// The text to show for a failure: a domain error's catalogue text in the language (followed by
// its message in parentheses for the codes above), or its own message when the code has no
// text; a host that does not answer the catalogue's advice; any other error its message; a thrown non-error value its text form.
export function errorText(language: Language, error: unknown): string {
  if (isDomainError(error)) {
    const text = catalogueText(language, error.code);
    if (text === undefined) return error.message;
    // Where the catalogue has the words, the detail is told in the interface language; the
    // host's English message is the last resort.
    const detail =
      error.code === 'INSUFFICIENT_STOCK' ? shortageDetail(language, error.details) : undefined;
    if (detail !== undefined) return `${text} (${detail})`;
    return CODES_WITH_DETAIL.has(error.code) ? `${text} (${error.message})` : text;
  }
  // The browser's own words ("Failed to fetch") tell a cashier nothing: say what to do.
  if (error instanceof HostUnreachableError) return translate(language, 'hostUnreachable');
  if (error instanceof Error) return error.message;
  return String(error);
}
