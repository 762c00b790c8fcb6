import { describe, expect, it } from 'vitest';
import { detectSymbology, normalizeScan, type Symbology } from './scanCode';

describe('scan normalisation', () => {
  it.each<[string, string]>([
    ['&é"\'(', '12345'],
    ['\t&é"\'(\r', '12345'],
    ['&é"\'(-è_çà§', '12345678906'],
    ['123-456', '123-456'], // hyphens alone never trigger the mapping
    ['&23-456', '1236456'], // once triggered, hyphens are 6
    ['é"\'', 'é"\''], // three characters are never mapped
    ['Aé"\'(', 'Aé"\'('], // a character outside the map stops it
    ['  LAI-01-00042\n', 'LAI-01-00042'],
    ['40\u000006\u007f381333931', '4006381333931'],
    ['\u00a0 12345 \u202f', '12345'],
    ['\r\n\t', ''],
  ])('%j gives %j', (raw, expected) => {
    expect(normalizeScan(raw)).toBe(expected);
  });

  it('removes the prefix and the suffix once each, before the mapping', () => {
    expect(normalizeScan('XY12345Y', { prefix: 'X', suffix: 'Y' })).toBe('Y12345');
    expect(normalizeScan(' ]E0 4006381333931 #\r', { prefix: ']E0', suffix: '#' })).toBe(
      '4006381333931',
    );
    expect(normalizeScan('12345', { prefix: '99', suffix: '00' })).toBe('12345');
    expect(normalizeScan('&é"\'(&', { suffix: '&' })).toBe('12345');
    expect(normalizeScan('X', { prefix: 'X', suffix: 'X' })).toBe('');
  });
});

describe('symbology', () => {
  it.each<[string, Symbology]>([
    ['4006381333931', 'EAN13'],
    ['4006381333932', 'CODE39'], // wrong check digit
    ['036000291452', 'UPCA'],
    ['96385074', 'EAN8'],
    ['01234565', 'EAN8'], // also a UPC-E, but EAN-8 comes first
    ['04252614', 'UPCE'],
    ['00000001', 'CODE39'], // neither a valid EAN-8 nor a UPC-E
    ['10614141000415', 'CODE39'], // a valid GTIN-14 is not one of the retail symbols
    ['A'.repeat(49), 'QR'],
    ['A'.repeat(48), 'CODE39'],
    ['HTTPS://q.dz', 'QR'],
    ['http://x', 'QR'],
    ['ABC-123', 'CODE39'],
    ['abc', 'CODE128'],
    ['LAI-01-00042', 'CODE39'],
    ['ÉTÉ', 'CODE128'],
  ])('%s is %s', (code, expected) => {
    expect(detectSymbology(code)).toBe(expected);
  });
});
