// What a scan burst means once collected: the code under which products are stored (undoing a
// US-keyboard scanner typing on an AZERTY layout) and the symbology guessed from it. These rules
// mirror core/scan_normalization.cpp and core/barcode.cpp, which the host applies to every code it
// is sent; the scanner detector needs them synchronously, within the key event.

export type Symbology = 'EAN13' | 'UPCA' | 'EAN8' | 'UPCE' | 'QR' | 'CODE39' | 'CODE128';

// The digit each unshifted AZERTY digit-row symbol stands for.
const AZERTY_DIGITS: ReadonlyMap<string, string> = new Map([
  ['&', '1'],
  ['é', '2'],
  ['"', '3'],
  ["'", '4'],
  ['(', '5'],
  ['-', '6'],
  ['è', '7'],
  ['_', '8'],
  ['ç', '9'],
  ['à', '0'],
  ['§', '6'],
]);

const isAsciiDigit = (c: string) => /^[0-9]$/.test(c);
const allDigits = (s: string) => /^[0-9]*$/.test(s);

function withoutControlCharacters(raw: string): string {
  let out = '';
  for (const c of raw) {
    const code = c.charCodeAt(0);
    if (code > 0x1f && code !== 0x7f) out += c;
  }
  return out;
}

export interface ScanAffixes {
  prefix?: string;
  suffix?: string;
}

// Removes control characters, surrounding white space and the given prefix and suffix (each
// once); a code of at least four characters made of digits and AZERTY digit-row symbols, with at
// least one such symbol other than '-' (hyphens are common in real codes), is read back as digits.
//   normalizeScan('&é"\'(') === '12345'      normalizeScan('123-456') === '123-456'
export function normalizeScan(raw: string, { prefix = '', suffix = '' }: ScanAffixes = {}): string {
  let text = withoutControlCharacters(raw).trim();
  if (prefix && text.startsWith(prefix)) text = text.slice(prefix.length);
  if (suffix && text.endsWith(suffix)) text = text.slice(0, text.length - suffix.length);
  text = text.trim();

  const characters = [...text];
  let mapped = '';
  let triggered = false;
  for (const c of characters) {
    if (isAsciiDigit(c)) {
      mapped += c;
      continue;
    }
    const digit = AZERTY_DIGITS.get(c);
    if (digit === undefined) return text;
    mapped += digit;
    triggered ||= c !== '-';
  }
  return characters.length >= 4 && triggered ? mapped : text;
}

// The GS1 modulo-10 check digit of the digits before it.
function gtinCheckDigit(digits: string): number {
  let sum = 0;
  for (let i = digits.length - 1, position = 0; i >= 0; i--, position++) {
    const digit = digits.charCodeAt(i) - 48;
    sum += position % 2 === 0 ? digit * 3 : digit;
  }
  return (10 - (sum % 10)) % 10;
}

function isValidGtin(code: string): boolean {
  const n = code.length;
  if (n !== 8 && n !== 12 && n !== 13 && n !== 14) return false;
  if (!allDigits(code)) return false;
  return gtinCheckDigit(code.slice(0, n - 1)) === code.charCodeAt(n - 1) - 48;
}

// Whether an 8-digit UPC-E code expands to a valid UPC-A.
function hasUpceExpansion(code: string): boolean {
  if (code.length !== 8 || !allDigits(code) || (code[0] !== '0' && code[0] !== '1')) return false;
  const [system, d1, d2, d3, d4, d5, d6, check] = code;
  let middle: string;
  switch (d6) {
    case '0':
    case '1':
    case '2':
      middle = `${d1}${d2}${d6}0000${d3}${d4}${d5}`;
      break;
    case '3':
      middle = `${d1}${d2}${d3}00000${d4}${d5}`;
      break;
    case '4':
      middle = `${d1}${d2}${d3}${d4}00000${d5}`;
      break;
    default:
      middle = `${d1}${d2}${d3}${d4}${d5}0000${d6}`;
  }
  return isValidGtin(`${system}${middle}${check}`);
}

// The symbology a normalised code most likely came from, first match winning.
export function detectSymbology(code: string): Symbology {
  if (allDigits(code)) {
    if (code.length === 13 && isValidGtin(code)) return 'EAN13';
    if (code.length === 12 && isValidGtin(code)) return 'UPCA';
    if (code.length === 8 && isValidGtin(code)) return 'EAN8';
    if (code.length === 8 && hasUpceExpansion(code)) return 'UPCE';
  }
  const scheme = code.slice(0, 8).replace(/[A-Z]/g, (c) => c.toLowerCase());
  if ([...code].length > 48 || scheme.startsWith('http://') || scheme.startsWith('https://')) {
    return 'QR';
  }
  if (/^[A-Z0-9 \-.$/+%]+$/.test(code)) return 'CODE39';
  return 'CODE128';
}
