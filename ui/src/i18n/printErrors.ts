// The catalogue key of a print result's error code: printing never raises, it answers a code
// the screen turns into advice.
import type { PrintErrorCode } from '../bridge/operations.generated';
import type { MessageKey } from './messages';

export const PRINT_ERROR_KEY: Record<PrintErrorCode, MessageKey> = {
  NOT_CONFIGURED: 'printErrNotConfigured',
  UNAVAILABLE: 'printErrUnavailable',
  TIMEOUT: 'printErrTimeout',
  UNSUPPORTED: 'printErrUnsupported',
  FAILED: 'printErrFailed',
};
