// A run of figures (a quantity, a count, a code, a signed number) isolated as left to right, so
// that in Arabic a sign or a unit keeps its place beside the digits ("−40,00", "8+").
import type { ReactNode } from 'react';

export function Figure({ children, className }: { children: ReactNode; className?: string }) {
  return (
    <bdi dir="ltr" className={className}>
      {children}
    </bdi>
  );
}
