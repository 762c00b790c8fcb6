import { screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { STORE_CONTEXT } from '../test/fixtures';
import { renderWithApp } from '../test/withApp';
import { DateText } from './DateText';
import { usePaymentMethodLabel } from './paymentMethod';
import { StatusBadge } from './StatusBadge';

describe('status badge', () => {
  it.each([
    ['PAID', 'Payé', 'ok'],
    ['UNPAID', 'Non payé', 'danger'],
    ['PARTIAL_PAY', 'Partiel', 'neutral'],
    ['ORDERED', 'Commandé', 'accent'],
    ['PARTIAL', 'Reçu en partie', 'warn'],
    ['CANCELLED', 'Annulé', 'danger'],
    ['IN_TRANSIT', 'En transit', 'accent'],
    // A status without a text shows its code, in the neutral tone.
    ['ON_HOLD', 'ON_HOLD', 'neutral'],
  ])('%s reads %s in the %s tone', (status, text, tone) => {
    renderWithApp(<StatusBadge status={status} />);
    const badge = screen.getByText(text);
    expect(badge.className).toBe(`badge badge--${tone}`);
  });
});

function MethodLabels({ codes }: { codes: string[] }) {
  const label = usePaymentMethodLabel();
  return <p>{codes.map(label).join('|')}</p>;
}

describe('payment method labels', () => {
  it('name every method in the language and show an unknown code as it is', () => {
    const codes = ['CASH', 'CARD', 'CREDIT', 'TRANSFER', 'CHEQUE', 'VOUCHER'];
    renderWithApp(<MethodLabels codes={codes} />);
    expect(screen.getByText(/Espèces/).textContent).toBe(
      'Espèces|Carte|À crédit|Virement|Chèque|VOUCHER',
    );
  });
});

describe('date text', () => {
  // 2027-01-01 23:30 UTC is already the 2nd in Algiers (UTC+1).
  const lateEvening = Date.UTC(2027, 0, 1, 23, 30);

  it.each([
    ['fr', 'dateTime', '02/01/2027 00:30'],
    ['en', 'dateTime', '02/01/2027, 00:30'],
    ['fr', 'date', '02/01/2027'],
    ['fr', 'time', '00:30'],
    // Arabic without the direction marks Intl puts between the fields: one left-to-right run.
    ['ar', 'dateTime', '2/1/2027، 00:30'],
  ] as const)('in %s, %s: %s in the organization’s zone', (locale, parts, text) => {
    renderWithApp(<DateText value={lateEvening} parts={parts} />, { locale });
    const shown = screen.getByText(text);
    expect(shown.getAttribute('dir')).toBe('ltr');
  });

  it('follows the organization’s zone, not the computer’s', () => {
    const tokyo = {
      ...STORE_CONTEXT,
      organization: { ...STORE_CONTEXT.organization, timezone: 'Asia/Tokyo' },
    };
    renderWithApp(<DateText value={lateEvening} parts="time" />, { store: tokyo });
    expect(screen.getByText('08:30')).toBeTruthy();
  });
});
