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
import { useParsedMoney } from '../../components/MoneyInput';
import { DecimalField } from '../../kit/DecimalField';
import { useAction } from '../../kit/useAction';

export function CashMovementDialog({
  type,
  onDone,
  onClose,
}: {
  type: ManualCashMovement;
  onDone(): void;
  onClose(): void;
}) {
  const { t } = useSignedIn();
  const [amountText, setAmountText] = useState('');
  const [reason, setReason] = useState('');
  const { amount } = useParsedMoney(amountText);
  const record = useAction(async (value: number) => {
    await call('register/cashMovement', { type, amount: value, reason: reason.trim() });
    onDone();
  });
  const ready = typeof amount === 'number' && amount > 0 && reason.trim() !== '' && !record.busy;

  const submit = (event?: FormEvent) => {
    event?.preventDefault();
    if (ready) void record.run(amount);
  };

  return (
    <Modal
      title={type === 'CASH_IN' ? t('cashIn') : t('cashOut')}
      onClose={onClose}
      locked={record.busy}
      size="sm"
      footer={
        <DialogActions
          confirmLabel={t('confirm')}
          onCancel={onClose}
          onConfirm={submit}
          busy={record.busy}
          disabled={!ready}
        />
      }
    >
      <form className="register-dialog" onSubmit={submit}>
        {record.failure !== null && <Alert>{record.failure}</Alert>}
        <DecimalField
          label={t('amount')}
          required
          name="amount"
          placeholder="0,00"
          data-autofocus
          value={amountText}
          onChange={setAmountText}
          reading={amount}
        />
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
