// The cash in / cash out dialog: an amount above zero and a reason, then the movement is
// recorded; on failure the dialog stays open with the error.
import { useState, type FormEvent } from 'react';
import { useSignedIn } from '../../app/appState';
import { call } from '../../bridge/client';
import type { ManualCashMovement } from '../../bridge/operations.generated';
import { Alert } from '../../components/Alert';
import { DialogActions } from '../../components/DialogActions';
import { Field } from '../../components/Field';
import { Input } from '../../components/Input';
import { Modal } from '../../components/Modal';
import { MoneyInput, useParsedMoney } from '../../components/MoneyInput';

export function CashMovementDialog({
  type,
  onDone,
  onClose,
}: {
  type: ManualCashMovement;
  onDone(): void;
  onClose(): void;
}) {
  const { t, errorText } = useSignedIn();
  const [amountText, setAmountText] = useState('');
  const [reason, setReason] = useState('');
  const [failure, setFailure] = useState<unknown>(null);
  const [busy, setBusy] = useState(false);
  const { amount } = useParsedMoney(amountText);
  const ready = typeof amount === 'number' && amount > 0 && reason.trim() !== '' && !busy;
  const title = type === 'CASH_IN' ? t('cashIn') : t('cashOut');

  const submit = async (event?: FormEvent) => {
    event?.preventDefault();
    if (!ready || typeof amount !== 'number') return;
    setBusy(true);
    setFailure(null);
    try {
      await call('register/cashMovement', { type, amount, reason: reason.trim() });
      onDone();
    } catch (error) {
      setFailure(error);
      setBusy(false);
    }
  };

  return (
    <Modal
      title={title}
      onClose={onClose}
      locked={busy}
      size="sm"
      footer={
        <DialogActions
          confirmLabel={t('confirm')}
          onCancel={onClose}
          onConfirm={() => void submit()}
          busy={busy}
          disabled={!ready}
        />
      }
    >
      <form className="register-dialog" onSubmit={(e) => void submit(e)}>
        {failure !== null && <Alert>{errorText(failure)}</Alert>}
        <Field label={t('amount')} required invalid={amount === null && amountText !== ''}>
          {(control) => (
            <MoneyInput
              {...control}
              name="amount"
              placeholder="0,00"
              data-autofocus
              value={amountText}
              onChange={setAmountText}
              invalid={amount === null && amountText !== ''}
            />
          )}
        </Field>
        <Field label={t('reason')} required>
          {(control) => (
            <Input
              {...control}
              name="reason"
              value={reason}
              onChange={(e) => setReason(e.target.value)}
            />
          )}
        </Field>
        <button type="submit" hidden aria-hidden="true" tabIndex={-1} />
      </form>
    </Modal>
  );
}
