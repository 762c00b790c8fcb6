// The footer of a dialog that is confirmed or cancelled: the cancelling button, then the one
// that confirms (submitting the dialog's form, or calling onConfirm); both inert while busy.
import type { ReactNode } from 'react';
import { useApp } from '../app/appState';
import { Button } from './Button';

export function DialogActions({
  confirmLabel,
  onCancel,
  cancelLabel,
  form,
  onConfirm,
  busy = false,
  disabled = false,
  pay = false,
}: {
  confirmLabel: ReactNode;
  onCancel(): void;
  // Defaults to "cancel" in the user's language.
  cancelLabel?: ReactNode;
  // The id of the form the confirming button submits; without it, onConfirm is called.
  form?: string;
  onConfirm?(): void;
  busy?: boolean;
  disabled?: boolean;
  // Completes a payment: the large pay button, confirmed with Enter.
  pay?: boolean;
}) {
  const { t } = useApp();
  return (
    <>
      <Button onClick={onCancel} disabled={busy}>
        {cancelLabel ?? t('cancel')}
      </Button>
      <Button
        variant={pay ? 'pay' : 'primary'}
        size={pay ? 'lg' : 'md'}
        keyHint={pay ? '↵' : undefined}
        type={form ? 'submit' : 'button'}
        form={form}
        onClick={form ? undefined : onConfirm}
        disabled={disabled || busy}
      >
        {confirmLabel}
      </Button>
    </>
  );
}
