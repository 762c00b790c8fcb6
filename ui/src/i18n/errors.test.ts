import { describe, expect, it, vi } from 'vitest';
import { BridgeError, HostUnreachableError, call } from '../bridge/client';
import type { ErrorCode } from '../bridge/operations.generated';
import { errorText } from './errors';
import type { Language } from './languages';

const domain = (code: ErrorCode, message: string) => new BridgeError(message, 422, code);

describe('errorText', () => {
  it.each<[string, Language, unknown, string]>([
    [
      'VALIDATION adds the message in parentheses',
      'en',
      domain('VALIDATION', 'PIN must be 4 to 8 digits'),
      'Please check the information entered. (PIN must be 4 to 8 digits)',
    ],
    [
      'INSUFFICIENT_STOCK without its details keeps the English message naming the product',
      'fr',
      domain('INSUFFICIENT_STOCK', 'Insufficient stock for Yaourt nature'),
      'Stock insuffisant. (Insufficient stock for Yaourt nature)',
    ],
    [
      'INSUFFICIENT_STOCK with its details is told in French',
      'fr',
      new BridgeError('Insufficient stock for Dentifrice 75 ml', 422, 'INSUFFICIENT_STOCK', {
        productName: 'Dentifrice 75 ml',
        onHand: 4000,
        requested: 5000,
      }),
      'Stock insuffisant. (Dentifrice 75 ml — en stock: 4, demandé: 5)',
    ],
    [
      'INSUFFICIENT_STOCK with its details is told in Arabic',
      'ar',
      new BridgeError('Insufficient stock for Dentifrice 75 ml', 422, 'INSUFFICIENT_STOCK', {
        productName: 'Dentifrice 75 ml',
        onHand: 4000,
        requested: 5000,
      }),
      'المخزون غير كافٍ. (Dentifrice 75 ml — في المخزون: 4, المطلوب: 5)',
    ],
    [
      'DUPLICATE in Arabic',
      'ar',
      domain('DUPLICATE', 'A user with this email already exists'),
      'موجود بالفعل. (A user with this email already exists)',
    ],
    [
      'NOT_FOUND shows the catalogue text alone',
      'fr',
      domain('NOT_FOUND', 'Sale not found'),
      'Élément introuvable.',
    ],
    [
      'REGISTER_NOT_OPEN shows the catalogue text alone',
      'en',
      domain('REGISTER_NOT_OPEN', 'Register is not open'),
      'The register is not open.',
    ],
    [
      'a locked identifier reads as invalid credentials',
      'fr',
      domain('INVALID_CREDENTIALS', 'Too many attempts. Try again in a minute.'),
      'Identifiants incorrects.',
    ],
    [
      'a code without catalogue text shows its own message',
      'fr',
      domain('INVALID_STATE', 'Purchase is not a draft'),
      'Purchase is not a draft',
    ],
    [
      'a host failure without code shows its message',
      'ar',
      new BridgeError('database is locked', 500),
      'database is locked',
    ],
    [
      'a range error shows its message',
      'fr',
      new RangeError('division by zero'),
      'division by zero',
    ],
    ['a thrown text shows as it is', 'en', 'printer offline', 'printer offline'],
    [
      'a code that is an Object member is not mistaken for a text',
      'en',
      domain('toString' as ErrorCode, 'odd'),
      'odd',
    ],
  ])('%s', (_, language, error, expected) => {
    expect(errorText(language, error)).toBe(expected);
  });
});

describe('a host that does not answer', () => {
  it('reads as what to do, in the language, not as the browser’s words', async () => {
    vi.stubGlobal(
      'fetch',
      vi.fn(() => Promise.reject(new TypeError('Failed to fetch'))),
    );
    const failure = await call('app/info', {}).catch((e: unknown) => e);
    expect(failure).toBeInstanceOf(HostUnreachableError);
    expect(errorText('fr', failure)).toBe(
      'Le programme ne répond plus. Fermez-le puis rouvrez-le ; vos données sont conservées.',
    );
    expect(errorText('ar', failure)).toBe('البرنامج لا يستجيب. أغلقه ثم أعد فتحه؛ بياناتك محفوظة.');
  });
});
