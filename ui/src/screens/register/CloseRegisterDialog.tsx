// The closing dialog: the counted cash, with the expected cash and the difference shown as
// soon as the count reads as an amount, and an optional note; the screen then closes the
// register (its action, whose failure the screen's banner shows).
import { useState, type FormEvent, type KeyboardEvent } from 'react';
import { useSignedIn } from '../../app/appState';
import { DialogActions } from '../../components/DialogActions';
import { Field } from '../../components/Field';
import { WithNumbers } from '../../components/NumberRuns';
import { Input } from '../../components/Input';
import { Modal } from '../../components/Modal';
import { parseMoneyText, useParsedMoney } from '../../components/MoneyInput';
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
  const { t, money, store } = useSignedIn();
  const [countedText, setCountedText] = useState('');
  const [note, setNote] = useState('');
  const { amount: counted } = useParsedMoney(countedText);
  const parsed = typeof counted === 'number';
  const difference = parsed ? counted - expected : 0;

  // Enter in either field closes with the count as typed now, even before its reading came.
  const submit = (event?: FormEvent) => {
    event?.preventDefault();
    if (busy) return;
    void parseMoneyText(countedText, store.organization.currency)
      .catch(() => null)
      .then((amount) => {
        if (amount !== null) onConfirm(amount, note.trim() || null);
      });
  };
  const enterSubmits = (event: KeyboardEvent) => {
    if (event.key === 'Enter') submit(event);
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
          onKeyDown={enterSubmits}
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
              {t('expectedCash')}{' '}
              <strong>
                <WithNumbers text={money(expected)} />
              </strong>
            </span>
            <span>
              {t('difference')}{' '}
              <strong>
                <WithNumbers text={signedMoney(difference, money)} />
              </strong>
            </span>
          </div>
        )}
        <Field label={`${t('reason')} (${t('optional')})`}>
          {(control) => (
            <Input
              {...control}
              name="note"
              value={note}
              onKeyDown={enterSubmits}
              onChange={(e) => setNote(e.target.value)}
            />
          )}
        </Field>
        <button type="submit" hidden aria-hidden="true" tabIndex={-1} />
      </form>
    </Modal>
  );
}
