// The closing dialog: the counted cash, with the expected cash and the difference shown as
// soon as the count reads as an amount, and an optional note; the screen then closes the
// register (its action, whose failure the screen's banner shows).
import { useState, type FormEvent } from 'react';
import { useSignedIn } from '../../app/appState';
import { DialogActions } from '../../components/DialogActions';
import { Field } from '../../components/Field';
import { Input } from '../../components/Input';
import { Modal } from '../../components/Modal';
import { useParsedMoney } from '../../components/MoneyInput';
import { DecimalField } from '../../kit/DecimalField';
import { signedMoney } from './RegisterSummaryTable';

export function CloseRegisterDialog({
  expected,
  busy,
  onConfirm,
  onClose,
}: {
  expected: number;
  busy: boolean;
  onConfirm(counted: number, note: string | null): void;
  onClose(): void;
}) {
  const { t, money } = useSignedIn();
  const [countedText, setCountedText] = useState('');
  const [note, setNote] = useState('');
  const { amount: counted } = useParsedMoney(countedText);
  const parsed = typeof counted === 'number';
  const difference = parsed ? counted - expected : 0;

  const submit = (event?: FormEvent) => {
    event?.preventDefault();
    if (typeof counted === 'number' && !busy) onConfirm(counted, note.trim() || null);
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
          onConfirm={submit}
          busy={busy}
          disabled={!parsed}
        />
      }
    >
      <form className="register-dialog" onSubmit={submit}>
        <DecimalField
          label={t('countedCash')}
          required
          name="countedCash"
          placeholder="0,00"
          data-autofocus
          value={countedText}
          onChange={setCountedText}
          reading={counted}
        />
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
