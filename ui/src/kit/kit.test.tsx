// The kit's hooks inside the real application state, over the fake host: an action's busy
// state, failure text and retry; a host list that drops answers for an older filter; a form
// that focuses its first refused field.
import { act, fireEvent, render, screen } from '@testing-library/react';
import { useRef, useState } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { AppProvider } from '../app/AppProvider';
import { useApp } from '../app/appState';
import { BridgeError } from '../bridge/client';
import type { CustomerWithBalance, ListPage } from '../bridge/operations.generated';
import { installFakeHost, type Handlers } from '../test/fakeHost';
import { refuse, useAction } from './useAction';
import { useFormErrors } from './useFormErrors';
import { useHostList } from './useHostList';

function host(extra: Handlers = {}) {
  return installFakeHost({
    'app/boot': () => ({ phase: 'needs-setup', identity: null, message: null, notices: [] }),
    'app/info': () => ({ name: 'Quorvel Shops', version: '0.8.2' }),
    ...extra,
  });
}

const tick = () => act(() => new Promise((r) => setTimeout(r, 0)));

describe('useAction', () => {
  function Probe({ perform }: { perform: (n: number) => Promise<unknown> }) {
    const { setLocale } = useApp();
    const action = useAction(perform);
    return (
      <>
        <button onClick={() => void action.run(1)}>run</button>
        <button onClick={() => void action.retry()}>retry</button>
        <button onClick={() => setLocale('en')}>english</button>
        <output data-testid="state">{action.busy ? 'busy' : (action.failure ?? 'idle')}</output>
      </>
    );
  }
  const state = () => screen.getByTestId('state').textContent;

  it('runs once at a time, shows the catalogue text of its failure in the language and retries', async () => {
    host();
    let release: () => void = () => undefined;
    const perform = vi.fn((n: number) =>
      n === 1 && perform.mock.calls.length === 1
        ? new Promise<void>((_, reject) => {
            release = () => reject(new BridgeError('Open the register', 422, 'REGISTER_NOT_OPEN'));
          })
        : Promise.resolve(),
    );
    render(
      <AppProvider>
        <Probe perform={perform} />
      </AppProvider>,
    );
    fireEvent.click(screen.getByRole('button', { name: 'run' }));
    fireEvent.click(screen.getByRole('button', { name: 'run' }));
    expect(state()).toBe('busy');
    await act(async () => release());
    expect(perform).toHaveBeenCalledTimes(1);
    expect(state()).toBe('La caisse n’est pas ouverte.');
    fireEvent.click(screen.getByRole('button', { name: 'english' }));
    expect(state()).toBe('The register is not open.');
    fireEvent.click(screen.getByRole('button', { name: 'retry' }));
    await tick();
    expect(perform).toHaveBeenLastCalledWith(1);
    expect(state()).toBe('idle');
  });

  it("shows a screen's own refusal as the text of its key", async () => {
    host();
    render(
      <AppProvider>
        <Probe perform={async () => refuse('amount')} />
      </AppProvider>,
    );
    fireEvent.click(screen.getByRole('button', { name: 'run' }));
    await tick();
    expect(state()).toBe('Montant');
  });
});

describe('useHostList', () => {
  const customer = (name: string) => ({ id: name, name }) as CustomerWithBalance;

  function Probe() {
    const [term, setTerm] = useState('a');
    const list = useHostList('customers/search', { filter: { term }, limit: 12 });
    return (
      <>
        <button onClick={() => setTerm('ab')}>type</button>
        <output data-testid="rows">
          {list.rows.map((c) => c.name).join(',')}
          {list.current ? '' : ' (older)'}
        </output>
      </>
    );
  }

  it('never shows an older filter’s answer over a newer one', async () => {
    const answers = new Map<string, (page: ListPage<CustomerWithBalance>) => void>();
    host({
      'customers/search': ({ filter }) =>
        new Promise((resolve) => answers.set(filter?.term ?? '', resolve)),
    });
    render(
      <AppProvider>
        <Probe />
      </AppProvider>,
    );
    await tick();
    fireEvent.click(screen.getByRole('button', { name: 'type' }));
    await tick();
    expect([...answers.keys()]).toEqual(['a', 'ab']);
    await act(async () => answers.get('ab')?.({ rows: [customer('Abdel')], next: null }));
    expect(screen.getByTestId('rows').textContent).toBe('Abdel');
    await act(async () =>
      answers.get('a')?.({ rows: [customer('Amina'), customer('Abdel')], next: null }),
    );
    expect(screen.getByTestId('rows').textContent).toBe('Abdel');
  });

  it('keeps the older rows listed, marked, until the newer filter answers', async () => {
    const answers = new Map<string, (page: ListPage<CustomerWithBalance>) => void>();
    host({
      'customers/search': ({ filter }) =>
        new Promise((resolve) => answers.set(filter?.term ?? '', resolve)),
    });
    render(
      <AppProvider>
        <Probe />
      </AppProvider>,
    );
    await tick();
    await act(async () => answers.get('a')?.({ rows: [customer('Amina')], next: null }));
    fireEvent.click(screen.getByRole('button', { name: 'type' }));
    await tick();
    expect(screen.getByTestId('rows').textContent).toBe('Amina (older)');
  });
});

describe('useFormErrors', () => {
  function Probe() {
    const form = useRef<HTMLFormElement>(null);
    const errors = useFormErrors<'name' | 'email' | 'phone'>(form);
    return (
      <form ref={form}>
        {(['name', 'email', 'phone'] as const).map((field) => (
          <label key={field}>
            {field}
            <input aria-invalid={errors.invalid(field) || undefined} />
            {errors.errorOf(field)}
          </label>
        ))}
        <button type="button" onClick={() => errors.refuse({ phone: 'no phone', email: true })}>
          refuse
        </button>
      </form>
    );
  }

  it('puts each refusal beside its field and the focus on the first refused field', async () => {
    host();
    const scrolled = vi.fn();
    window.HTMLElement.prototype.scrollIntoView = scrolled;
    render(
      <AppProvider>
        <Probe />
      </AppProvider>,
    );
    fireEvent.click(screen.getByRole('button', { name: 'refuse' }));
    await tick();
    expect(document.activeElement).toBe(screen.getByLabelText('email'));
    expect(scrolled).toHaveBeenCalledOnce();
    expect(screen.getByLabelText(/phone/).closest('label')?.textContent).toContain('no phone');
    expect(screen.getByLabelText('name').getAttribute('aria-invalid')).toBeNull();
  });
});
