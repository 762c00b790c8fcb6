// A text with numbers in it (an amount with its currency, a quantity with its unit), where each
// number with its sign is isolated as a left-to-right run: in Arabic "−40,00" keeps its minus
// in front of the digits while the currency or unit stays where the language puts it.
import type { ReactNode } from 'react';

// An optional sign, a digit, then digits, separators and grouping spaces, ending on a digit.
// The locale may put a direction mark between the sign and the digits ("−\u200f40,00"); it is
// dropped from the run, which has its own direction.
const NUMBER_RUN = /[−\-+]?[\u200e\u200f\u061c]*[0-9٠-٩](?:[0-9٠-٩.,٫٬:/\u00a0\u202f ]*[0-9٠-٩])?/g;
const MARKS = /[\u200e\u200f\u061c]/g;

export function numberRuns(text: string): ReactNode[] {
  const parts: ReactNode[] = [];
  let last = 0;
  for (const match of text.matchAll(NUMBER_RUN)) {
    const at = match.index;
    if (at > last) parts.push(text.slice(last, at));
    parts.push(
      <bdi key={at} dir="ltr">
        {match[0].replace(MARKS, '')}
      </bdi>,
    );
    last = at + match[0].length;
  }
  if (last < text.length) parts.push(text.slice(last));
  return parts;
}

// The text isolated from what surrounds it, its numbers left to right inside.
export function WithNumbers({ text, className }: { text: string; className?: string }) {
  return <bdi className={className}>{numberRuns(text)}</bdi>;
}
