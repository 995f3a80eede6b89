! Writes every case of cases.txt with the compiler's own edit descriptors, one line a case.
program oracle
  implicit none
  character(len=2) :: kind
  integer :: w, d, ios, iv
  real(4) :: r4
  real(8) :: r8
  character(len=32) :: fm
  do
    read(*, *, iostat=ios) kind, w, d
    if (ios /= 0) exit
    select case (kind)
    case ('I')
      read(*, *) iv
      write(fm, '("(I",i0,")")') w
      write(*, fm) iv
    case ('F4', 'E4')
      read(*, *) r4
      write(fm, '("(",a1,i0,".",i0,")")') kind(1:1), w, d
      write(*, fm) r4
    case default
      read(*, *) r8
      write(fm, '("(",a1,i0,".",i0,")")') kind(1:1), w, d
      write(*, fm) r8
    end select
  end do
end program oracle
