// One section of the hardware screen: its title, the status element on the end side, then its
// controls.
import { useId, type ReactNode } from 'react';

export function HardwareSection({
  title,
  status,
  children,
}: {
  title: string;
  status: ReactNode;
  children: ReactNode;
}) {
  const id = useId();
  return (
    <section className="hardware-section" aria-labelledby={id}>
      <header className="hardware-section__head">
        <h2 id={id} className="hardware-section__title">
          {title}
        </h2>
        <div className="hardware-section__status">{status}</div>
      </header>
      {children}
    </section>
  );
}
