import { act, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { describe, expect, it } from 'vitest';
import { AppProvider } from '../app/AppProvider';
import { installFakeHost } from '../test/fakeHost';
import { MoneyInput, useParsedMoney } from './MoneyInput';

// The host answers each text after the delay the test gives it.
function slowHost(delays: Record<string, number>) {
  return installFakeHost({
    'app/boot': () => ({ phase: 'needs-setup', identity: null, message: null, notices: [] }),
    'app/info': () => ({ name: 'Quorvel Shops', version: '0.8.2' }),
    'text/parseMoney': ({ text }) =>
      new Promise((resolve) =>
        setTimeout(
          () => resolve({ amount: /^\d+$/.test(text) ? Number(text) * 100 : null }),
          delays[text] ?? 0,
        ),
      ),
  });
}

function Probe() {
  const [text, setText] = useState('');
  const { amount } = useParsedMoney(text);
  return (
    <>
      <MoneyInput aria-label="amount" value={text} onChange={setText} invalid={amount === null} />
      <output data-testid="amount">{amount === undefined ? 'pending' : String(amount)}</output>
      <button onClick={() => setText('12')}>twelve</button>
      <button onClick={() => setText('125')}>one-two-five</button>
      <button onClick={() => setText('12x')}>typo</button>
    </>
  );
}

const shown = () => screen.getByTestId('amount').textContent;
const press = (name: string) => act(() => screen.getByRole('button', { name }).click());
const wait = (ms: number) => act(() => new Promise((r) => setTimeout(r, ms)));

describe('money input', () => {
  it('reads the text with the host, in the organization’s currency', async () => {
    const host = slowHost({});
    render(
      <AppProvider>
        <Probe />
      </AppProvider>,
    );
    press('twelve');
    expect(shown()).toBe('pending');
    await wait(20);
    expect(shown()).toBe('1200');
    expect(host.callsOf('text/parseMoney').at(-1)?.args).toEqual({ text: '12', currency: 'DZD' });
  });

  it('never shows an older text’s answer for a newer text', async () => {
    slowHost({ '12': 60, '125': 5 });
    render(
      <AppProvider>
        <Probe />
      </AppProvider>,
    );
    press('twelve');
    press('one-two-five');
    await wait(100);
    expect(shown()).toBe('12500');
  });

  it('marks a text that is no amount as invalid', async () => {
    slowHost({});
    render(
      <AppProvider>
        <Probe />
      </AppProvider>,
    );
    press('typo');
    await wait(20);
    expect(shown()).toBe('null');
    expect(screen.getByLabelText('amount').getAttribute('aria-invalid')).toBe('true');
  });
});
