// The scanner settings a device uses until its hardware profile is read: the host's defaults
// of the profile's scanner member (the type is the host's record, ScannerSettings).
import type { ScannerSettings } from '../bridge/operations.generated';

export type { ScannerSettings };

// suffix: the key that ends a scan — "ENTER", "TAB", or "NONE" (a pause ends it; Enter too).
export const DEFAULT_SCANNER: Readonly<ScannerSettings> = Object.freeze({
  maxInterKeyMs: 50,
  minLength: 4,
  prefix: '',
  suffix: 'ENTER',
});
