// The eye button beside a secret field: shows or hides what was typed, keeping the focus
// where it is.
import './SecretToggle.css';

export function SecretToggle({
  shown,
  onToggle,
  showLabel,
  hideLabel,
}: {
  shown: boolean;
  onToggle(): void;
  showLabel: string;
  hideLabel: string;
}) {
  const label = shown ? hideLabel : showLabel;
  return (
    <button
      type="button"
      className="secret-toggle"
      aria-pressed={shown}
      aria-label={label}
      title={label}
      onMouseDown={(event) => event.preventDefault()}
      onClick={onToggle}
    >
      <svg viewBox="0 0 24 24" width="22" height="22" aria-hidden="true" focusable="false">
        <path
          d="M2 12s3.6-7 10-7 10 7 10 7-3.6 7-10 7S2 12 2 12z"
          fill="none"
          stroke="currentColor"
          strokeWidth="2"
        />
        <circle cx="12" cy="12" r="3" fill="none" stroke="currentColor" strokeWidth="2" />
        {shown && <path d="M4 4l16 16" stroke="currentColor" strokeWidth="2" />}
      </svg>
    </button>
  );
}
