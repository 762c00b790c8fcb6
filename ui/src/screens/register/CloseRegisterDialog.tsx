// The closing dialog: the counted cash, with the expected cash and the difference shown as
// soon as the count reads as an amount, and an optional note; then the register is closed.
import { useState, type FormEvent } from 'react';
import { useSignedIn } from '../../app/appState';
import { call } from '../../bridge/client';
import type { CloseRegisterResult } from '../../bridge/operations.generated';
import { DialogActions } from '../../components/DialogActions';
import { Field } from '../../components/Field';
import { Input } from '../../components/Input';
import { Modal } from '../../components/Modal';
import { MoneyInput, useParsedMoney } from '../../components/MoneyInput';
import { signedMoney } from './RegisterSummaryTable';

export function CloseRegisterDialog({
  expected,
  onClosed,
  onFailed,
  onClose,
}: {
  expected: number;
  onClosed(result: CloseRegisterResult, counted: number): void;
  onFailed(error: unknown): void;
  onClose(): void;
}) {
  const { t, money } = useSignedIn();
  const [countedText, setCountedText] = useState('');
  const [note, setNote] = useState('');
  const [busy, setBusy] = useState(false);
  const { amount: counted } = useParsedMoney(countedText);
  const parsed = typeof counted === 'number';
  const difference = parsed ? counted - expected : 0;

  const submit = async (event?: FormEvent) => {
    event?.preventDefault();
    if (typeof counted !== 'number' || busy) return;
    setBusy(true);
    try {
      const trimmed = note.trim();
      const result = await call('register/close', {
        countedCash: counted,
        note: trimmed === '' ? null : trimmed,
      });
      onClosed(result, counted);
    } catch (error) {
      onFailed(error);
    }
  };

  return (
    <Modal
      title={t('closeRegister')}
      onClose={onClose}
      locked={busy}
      size="sm"
      footer={
        <DialogActions
          confirmLabel={t('closeRegister')}
          onCancel={onClose}
          onConfirm={() => void submit()}
          busy={busy}
          disabled={!parsed}
        />
      }
    >
      <form className="register-dialog" onSubmit={(e) => void submit(e)}>
        <Field label={t('countedCash')} required invalid={counted === null && countedText !== ''}>
          {(control) => (
            <MoneyInput
              {...control}
              name="countedCash"
              placeholder="0,00"
              data-autofocus
              value={countedText}
              onChange={setCountedText}
              invalid={counted === null && countedText !== ''}
            />
          )}
        </Field>
        {parsed && (
          <div
            className={
              difference === 0
                ? 'register-check register-check--ok'
                : 'register-check register-check--off'
            }
            data-testid="closing-check"
          >
            <span>
              {t('expectedCash')} <strong>{money(expected)}</strong>
            </span>
            <span>
              {t('difference')} <strong>{signedMoney(difference, money)}</strong>
            </span>
          </div>
        )}
        <Field label={`${t('reason')} (${t('optional')})`}>
          {(control) => (
            <Input
              {...control}
              name="note"
              value={note}
              onChange={(e) => setNote(e.target.value)}
            />
          )}
        </Field>
        <button type="submit" hidden aria-hidden="true" tabIndex={-1} />
      </form>
    </Modal>
  );
}
