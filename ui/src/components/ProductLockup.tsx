// The product mark with the wordmark "Quorvel" and "Shops"; it stays left to right in every
// language.
import './ProductLockup.css';

export function ProductMark({ size = 40 }: { size?: number }) {
  return (
    <svg
      className="product-mark"
      width={size}
      height={size}
      viewBox="0 0 40 40"
      aria-hidden="true"
      focusable="false"
    >
      <rect width="40" height="40" rx="10" className="product-mark__tile" />
      <circle cx="19" cy="19" r="9" className="product-mark__ring" />
      <path d="M24 24 L31 31" className="product-mark__tail" />
    </svg>
  );
}

export function ProductLockup({ size = 'md' }: { size?: 'md' | 'lg' }) {
  return (
    <div className={`product-lockup product-lockup--${size}`} dir="ltr">
      <ProductMark size={size === 'lg' ? 56 : 36} />
      <span className="product-lockup__word">Quorvel</span>
      <span className="product-lockup__shops">Shops</span>
    </div>
  );
}
