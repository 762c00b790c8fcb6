// The setup screen ("/setup/"): creates the business, its first store, this till and the
// owner's account on a device that is not set up, then hands over to sign-in.
import { useRef, useState, type FormEvent, type ReactNode } from 'react';
import { useApp } from '../../app/appState';
import { Redirect, navigate } from '../../app/router';
import { call, isDomainError } from '../../bridge/client';
import { Alert } from '../../components/Alert';
import { Button } from '../../components/Button';
import { Field } from '../../components/Field';
import { Figure } from '../../components/Figure';
import { LanguageSwitcher } from '../../components/LanguageSwitcher';
import { ProductLockup } from '../../components/ProductLockup';
import { Splash } from '../../components/Splash';
import { translate, type MessageKey } from '../../i18n/messages';
import { refuse, useAction } from '../../kit/useAction';
import { useFormErrors } from '../../kit/useFormErrors';
import type { DemoAccount } from '../../bridge/operations.generated';
import { DemoAccounts } from './DemoAccounts';
import { SecretToggle } from './SecretToggle';
import {
  CODE_MAX_LENGTH,
  INITIAL_SETUP_VALUES,
  PIN_MAX_LENGTH,
  RULE_KEY,
  isSetupField,
  pinDigits,
  setupRequest,
  type SetupField,
  type SetupValues,
} from './setupForm';
import './SetupScreen.css';

export function SetupScreen() {
  const { boot } = useApp();
  if (boot.phase === 'ready') return <Redirect to="/login/" />;
  if (boot.phase !== 'needs-setup') return <Splash />;
  return <SetupForm />;
}

// Beside a refused field: a catalogue key (the host's check) or the host's refusal itself.
type SetupProblem = MessageKey | { error: unknown };

function FormSection({ title, children }: { title: string; children: ReactNode }) {
  return (
    <fieldset className="setup__section">
      <legend className="setup__section-title">{title}</legend>
      <div className="setup__grid">{children}</div>
    </fieldset>
  );
}

function SetupForm() {
  const { t, locale, errorText, markInitialized } = useApp();
  const [typed, setValues] = useState<SetupValues>(INITIAL_SETUP_VALUES);
  // The till's default name follows the language until it is typed over.
  const [deviceNamed, setDeviceNamed] = useState(false);
  const values: SetupValues = deviceNamed
    ? typed
    : { ...typed, deviceName: translate(locale, 'defaultDeviceName') };
  const [pinShown, setPinShown] = useState(false);
  const form = useRef<HTMLFormElement>(null);
  const problems = useFormErrors<SetupField, SetupProblem>(form);
  // Creating the business and loading the demonstration one: one at a time, one banner.
  const action = useAction((step: () => Promise<void>) => step());
  const busy = action.busy;

  const set = <F extends SetupField>(field: F, value: SetupValues[F]) => {
    if (field === 'deviceName') setDeviceNamed(true);
    setValues((current) => ({ ...current, [field]: value }));
    problems.clear(field);
  };

  // A code longer than the host keeps is refused as it is typed, never cut without a word.
  const tooLong = (field: SetupField) =>
    (field === 'storeCode' || field === 'deviceCode') &&
    values[field].trim().length > CODE_MAX_LENGTH;

  const problemText = (field: SetupField): string | undefined => {
    const problem = problems.errorOf(field);
    if (problem === undefined) return tooLong(field) ? t('codeTooLong') : undefined;
    return typeof problem === 'string' ? t(problem) : errorText(problem.error);
  };

  const submit = (event: FormEvent) => {
    event.preventDefault();
    void action.run(async () => {
      problems.clearAll();
      const long = (['storeCode', 'deviceCode'] as const).filter(tooLong);
      if (long.length > 0) {
        problems.refuse(Object.fromEntries(long.map((field) => [field, 'codeTooLong'])));
        refuse('setupHasProblems');
      }
      const request = setupRequest(values, locale);
      // Every problem at once, beside its field, before anything is sent for good.
      const found = (await call('setup/check', request)).filter((p) => isSetupField(p.field));
      if (found.length > 0) {
        problems.refuse(Object.fromEntries(found.map((p) => [p.field, RULE_KEY[p.rule]])));
        refuse('setupHasProblems');
      }
      try {
        await call('setup/createBusiness', request);
      } catch (error) {
        const details = isDomainError(error) ? (error.details as { field?: unknown }) : null;
        const field = details?.field;
        if (typeof field === 'string' && isSetupField(field)) {
          problems.refuse({ [field]: { error } });
        }
        throw error;
      }
      markInitialized();
      navigate('/login/');
    });
  };

  // The demonstration business, created through the same services as a real one.
  // Its sign-ins are shown before going on: nobody has to guess them.
  const [demo, setDemo] = useState<DemoAccount[] | null>(null);
  const loadDemo = () =>
    void action.run(async () => {
      setDemo(await call('setup/seedDemo', {}));
    });

  const optional = (label: string) => `${label} (${t('optional')})`;
  const text = (
    field: Exclude<SetupField, 'pricesIncludeTax'>,
    label: string,
    extra: {
      required?: boolean;
      hint?: ReactNode;
      type?: string;
      maxLength?: number;
      placeholder?: string;
      autoComplete?: string;
      inputMode?: 'numeric' | 'email' | 'tel';
      autoFocus?: boolean;
      upperCase?: boolean;
      dirLtr?: boolean;
    } = {},
  ) => (
    <Field label={label} hint={extra.hint} required={extra.required} error={problemText(field)}>
      {(control) => (
        <input
          {...control}
          className="input"
          name={field}
          type={extra.type ?? 'text'}
          value={values[field]}
          maxLength={extra.maxLength}
          placeholder={extra.placeholder}
          autoComplete={extra.autoComplete ?? 'off'}
          inputMode={extra.inputMode}
          autoFocus={extra.autoFocus}
          dir={extra.dirLtr ? 'ltr' : 'auto'}
          onChange={(e) =>
            set(field, extra.upperCase ? e.target.value.toUpperCase() : e.target.value)
          }
        />
      )}
    </Field>
  );

  if (demo) {
    return (
      <DemoAccounts
        accounts={demo}
        onContinue={() => {
          markInitialized();
          navigate('/login/');
        }}
      />
    );
  }

  return (
    <main className="setup">
      <header className="setup__header">
        <ProductLockup />
        <span className="setup__spacer" />
        <Button type="button" variant="ghost" disabled={busy} onClick={loadDemo}>
          {t('loadDemo')}
        </Button>
        <LanguageSwitcher />
      </header>
      <form ref={form} className="setup__card" onSubmit={submit} noValidate aria-busy={busy}>
        <div className="setup__scroll">
          <div className="setup__intro">
            <h1 className="setup__title">{t('setupTitle')}</h1>
            <p className="setup__subtitle">{t('setupSubtitle')}</p>
          </div>
          {action.failure !== null && <Alert>{action.failure}</Alert>}
          <FormSection title={t('business')}>
            {text('businessName', t('businessName'), { required: true, autoFocus: true })}
            {text('legalName', optional(t('legalName')))}
            {text('taxId', optional(t('taxId')), { dirLtr: true })}
            {text('tradeRegister', optional(t('tradeRegister')), { dirLtr: true })}
            <label className="checkbox setup__wide">
              <input
                type="checkbox"
                name="pricesIncludeTax"
                checked={values.pricesIncludeTax}
                onChange={(e) => set('pricesIncludeTax', e.target.checked)}
              />
              {t('pricesIncludeTax')}
            </label>
          </FormSection>
          <FormSection title={t('store')}>
            {text('storeName', t('storeName'), { placeholder: values.businessName })}
            {text('storeCode', t('storeCode'), {
              required: true,
              hint: <Figure>ALG1, ORAN2…</Figure>,
              upperCase: true,
              dirLtr: true,
            })}
            {text('address', t('address'), { autoComplete: 'street-address' })}
            {text('phone', t('phone'), {
              type: 'tel',
              inputMode: 'tel',
              autoComplete: 'tel',
              dirLtr: true,
            })}
            {text('deviceName', t('deviceName'), { placeholder: values.deviceCode })}
            {text('deviceCode', t('deviceCode'), {
              required: true,
              hint: <Figure>P01, P02…</Figure>,
              upperCase: true,
              dirLtr: true,
            })}
          </FormSection>
          <FormSection title={t('user')}>
            {text('ownerName', t('ownerName'), { required: true, autoComplete: 'name' })}
            {text('email', t('email'), {
              required: true,
              type: 'email',
              inputMode: 'email',
              autoComplete: 'username',
              dirLtr: true,
            })}
            {text('password', t('password'), {
              required: true,
              type: 'password',
              hint: <Figure>8+</Figure>,
              autoComplete: 'new-password',
              dirLtr: true,
            })}
            <Field
              label={optional(t('pinQuick'))}
              hint={t('pinQuickHint')}
              error={problemText('pin')}
            >
              {(control) => (
                <div className="setup__secret">
                  <input
                    {...control}
                    className="input"
                    name="pin"
                    type={pinShown ? 'text' : 'password'}
                    inputMode="numeric"
                    pattern="[0-9]*"
                    maxLength={PIN_MAX_LENGTH}
                    autoComplete="off"
                    dir="ltr"
                    value={values.pin}
                    onChange={(e) => set('pin', pinDigits(e.target.value))}
                  />
                  <SecretToggle
                    shown={pinShown}
                    onToggle={() => setPinShown((shown) => !shown)}
                    showLabel={t('showPin')}
                    hideLabel={t('hidePin')}
                  />
                </div>
              )}
            </Field>
          </FormSection>
        </div>
        <div className="setup__actions">
          <Button type="submit" variant="primary" size="lg" disabled={busy}>
            {t('createBusiness')}
          </Button>
        </div>
      </form>
    </main>
  );
}
